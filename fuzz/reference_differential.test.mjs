// The fuzz corpora replayed against reference implementations in another
// language: every Base58 input through bs58 (the Solana libraries' codec),
// and every ABI input that our codec decodes (its values and its canonical
// encoding) through ethers' AbiCoder.
// Our side comes from fuzz-reference-answers (fuzz/reference_answers.cpp).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

const peers = process.env.MISTROVA_PEERS_DIR;
const program = process.env.MISTROVA_REFERENCE_ANSWERS;
const corpus = process.env.MISTROVA_FUZZ_CORPUS;
if (!peers || !program || !corpus) {
    throw new Error('MISTROVA_PEERS_DIR, MISTROVA_REFERENCE_ANSWERS and MISTROVA_FUZZ_CORPUS must be set');
}
const peerRequire = createRequire(path.join(peers, 'package.json'));
const bs58 = peerRequire('bs58');
const { AbiCoder } = peerRequire('ethers');

function ourAnswers(kind) {
    const text = execFileSync(program, [kind, path.join(corpus, kind === 'abi' ? 'abi_decode' : 'base58')], {
        encoding: 'utf8',
        maxBuffer: 1 << 28,
        timeout: 120000,
    });
    return JSON.parse(text);
}

const hex = (bytes) => Buffer.from(bytes).toString('hex');

// ethers' decoded values in the form of ours: integers as decimal text,
// addresses and bytes as lower-case 0x-hex, lists as arrays.
function shown(value) {
    if (typeof value === 'bigint') return value.toString();
    if (typeof value === 'string') return value.toLowerCase();
    if (typeof value === 'boolean') return value;
    return Array.from(value, shown);
}

test('Base58: our encoding and decoding of every corpus input agree with bs58', (t) => {
    const answers = ourAnswers('base58');
    assert.ok(answers.length >= 10, 'the Base58 corpus has inputs');
    let decodedByBoth = 0;
    for (const { file, input, encoded, decoded } of answers) {
        const bytes = Buffer.from(input, 'hex');
        assert.equal(encoded, bs58.encode(bytes), `${file}: encoding`);
        // The text as it reaches us: one character per byte; a byte outside
        // ASCII is outside the alphabet either way.
        const text = bytes.toString('latin1');
        let reference = null;
        try {
            reference = hex(bs58.decode(text));
        } catch {
            reference = null;
        }
        // An empty text decodes to no bytes in bs58; we refuse it ("zero
        // length string"), as an empty address or key is never meant.
        if (text.length === 0) {
            assert.equal(decoded, null, `${file}: an empty text is refused`);
            continue;
        }
        assert.equal(decoded, reference, `${file}: decoding`);
        if (decoded !== null) decodedByBoth += 1;
    }
    t.diagnostic(`${answers.length} inputs, ${decodedByBoth} decoded by both`);
    assert.ok(decodedByBoth >= 3, 'some corpus inputs are Base58 texts that decode');
});

test('ABI: ethers reads our canonical encoding as the same values, and reads the input alike', (t) => {
    const answers = ourAnswers('abi');
    const coder = AbiCoder.defaultAbiCoder();
    let compared = 0;
    let readAlike = 0;
    for (const { file, types: ours, input, encoded, values: ourValues } of answers) {
        // Our strings are their bytes as they came (ethers refuses bytes that
        // are not UTF-8); string and bytes share one layout, so ethers
        // compares strings as bytes.
        const types = ours.map((type) => type.replace(/\bstring\b/g, 'bytes'));
        let values;
        try {
            values = coder.decode(types, '0x' + encoded);
        } catch (error) {
            // Types ethers does not take ("bytes0", "uint7", "fixed" and the
            // like are refused by our parser too, so this is rare).
            if (error.code === 'INVALID_ARGUMENT' && /invalid type/.test(error.message)) continue;
            throw new Error(`${file} ${types.join(',')}: ethers refuses our encoding: ${error.message}`);
        }
        assert.deepEqual(shown(values), ourValues, `${file} ${types.join(',')}: the values`);
        assert.equal(coder.encode(types, values).slice(2), encoded, `${file} ${types.join(',')}: re-encoding`);
        // The input itself, which we decoded: where ethers reads it too, it
        // must find the values our encoding holds (ethers masks dirty
        // padding that we refuse, so its readings are a superset).
        // ethers defers some refusals to the first use of the value read,
        // so its reading counts only once it encodes again.
        let fromInput = null;
        try {
            fromInput = coder.encode(types, coder.decode(types, '0x' + input)).slice(2);
        } catch {
            fromInput = null;
        }
        if (fromInput !== null) {
            assert.equal(fromInput, encoded, `${file} ${types.join(',')}: the input's values`);
            readAlike += 1;
        }
        compared += 1;
    }
    t.diagnostic(`${compared} of ${answers.length} decodings compared, ${readAlike} inputs read alike`);
    assert.ok(compared >= 5, `ABI inputs compared: ${compared}`);
});
