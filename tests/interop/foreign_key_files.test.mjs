// Key files written by a standard Ethereum library (ethers: "Crypto" with a
// capital, the address without "0x" in lower case, its own extra member) or
// by hand with PBKDF2, put into the wallet's key folder as a user would copy
// them there: listed, signed with, exported and re-encrypted like the
// wallet's own files.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { isDeepStrictEqual } from 'node:util';

import { BridgeHost } from './bridge_host.mjs';

const peers = process.env.MISTROVA_PEERS_DIR;
if (!peers) throw new Error('MISTROVA_PEERS_DIR must name the folder holding ethers');
const { ethers } = createRequire(path.join(peers, 'package.json'))('ethers');

const PASSWORD = 'foreign-pass-1';
const WRONG = 'Failed:could not decrypt key with given password';
// The key store looks at its folder again at most every two seconds: a
// listing is asked for until it shows what the folder now holds.
const POLL_MS = 100;
const HANG_GUARD_MS = 60000;  // a hang guard, not a speed claim
let host;
let keyDir;

before(async () => {
    host = new BridgeHost();
    assert.equal((await host.envelope('doConfig', JSON.stringify({ language: 'en' }))).Code, 0);
    keyDir = path.join(host.home, '.mistrova', 'account', 'eth');
});
after(async () => { await host.close(); });

function emptyKeyFolder() {
    for (const name of readdirSync(keyDir)) rmSync(path.join(keyDir, name));
}

async function listing() {
    const text = await host.call('doGetAccounts');
    return text ? JSON.parse(text).accounts.map((account) => account.address) : [];
}

// The listing once the store has seen the folder as it is now: asked until
// it equals `expected` (a store that never shows it fails at the guard with
// the last listing it gave).
async function listedAs(expected) {
    const giveUp = Date.now() + HANG_GUARD_MS;
    let last = await listing();
    while (!isDeepStrictEqual(last, expected) && Date.now() < giveUp) {
        await sleep(POLL_MS);
        last = await listing();
    }
    assert.deepEqual(last, expected);
}

// A PBKDF2-HMAC-SHA256 key file as the published definition describes it.
function pbkdf2KeyFile(wallet, iterations) {
    const salt = crypto.randomBytes(32);
    const iv = crypto.randomBytes(16);
    const derived = crypto.pbkdf2Sync(PASSWORD, salt, iterations, 32, 'sha256');
    const cipher = crypto.createCipheriv('aes-128-ctr', derived.subarray(0, 16), iv);
    const cipherText = Buffer.concat([cipher.update(Buffer.from(wallet.privateKey.slice(2), 'hex')), cipher.final()]);
    const mac = ethers.keccak256(Buffer.concat([derived.subarray(16, 32), cipherText])).slice(2);
    return JSON.stringify({
        address: wallet.address.slice(2).toLowerCase(),
        crypto: {
            cipher: 'aes-128-ctr', cipherparams: { iv: iv.toString('hex') }, ciphertext: cipherText.toString('hex'),
            kdf: 'pbkdf2', kdfparams: { c: iterations, dklen: 32, prf: 'hmac-sha256', salt: salt.toString('hex') }, mac,
        },
        id: crypto.randomUUID(),
        version: 3,
    });
}

const foreignFiles = [
    ['ethers at its own cost', (wallet) => wallet.encryptSync(PASSWORD)],
    ['PBKDF2 with 262144 rounds', (wallet) => pbkdf2KeyFile(wallet, 262144)],
];

for (const [what, write] of foreignFiles) {
    test(`a key file from elsewhere (${what}) signs, exports and takes a new password`, async () => {
        emptyKeyFolder();
        const wallet = ethers.Wallet.createRandom();
        const name = 'UTC--2024-05-01T10-00-00.000Z--' + wallet.address.slice(2).toLowerCase();
        writeFileSync(path.join(keyDir, name), write(wallet), { mode: 0o600 });
        await listedAs([wallet.address]);

        const text = 'signed with a file from elsewhere';
        const request = (password) => JSON.stringify({ Address: wallet.address, Info: text, Ass: password });
        assert.deepEqual(await host.envelope('doSignature', request('not it')), { Code: 1, Msg: WRONG });
        const signed = await host.envelope('doSignature', request(PASSWORD));
        assert.equal(signed.Code, 0, signed.Msg);
        const v = 27 + parseInt(signed.Msg.slice(128), 16);
        const recovered = ethers.recoverAddress(ethers.keccak256(ethers.toUtf8Bytes(text)),
            '0x' + signed.Msg.slice(0, 128) + v.toString(16));
        assert.equal(recovered, wallet.address);

        assert.equal((await host.envelope('doExportAccount', wallet.address, PASSWORD)).Code, 0);
        const exported = readFileSync(path.join(host.home, '.mistrova', 'export', wallet.address), 'utf8');
        assert.equal(ethers.zeroPadValue('0x' + exported, 32), wallet.privateKey);

        const changed = await host.envelope('doChangeAccountPass', 'eth', wallet.address, PASSWORD, 'second-pass-2');
        assert.equal(changed.Code, 0, changed.Msg);
        const rewritten = readFileSync(path.join(keyDir, name), 'utf8');
        assert.equal(ethers.Wallet.fromEncryptedJsonSync(rewritten, 'second-pass-2').address, wallet.address);
    });
}

test('a key file renamed in the folder stays listed and usable', async () => {
    emptyKeyFolder();
    const wallet = ethers.Wallet.createRandom();
    const file = wallet.encryptSync(PASSWORD);
    writeFileSync(path.join(keyDir, 'UTC--2024-05-02T00-00-00.000Z--key'), file, { mode: 0o600 });
    await listedAs([wallet.address]);
    // The new name sorts before the old one, as a restored backup's older stamp would.
    renameSync(path.join(keyDir, 'UTC--2024-05-02T00-00-00.000Z--key'),
        path.join(keyDir, 'UTC--2024-05-01T00-00-00.000Z--key'));
    // A second file copied in with the rename: once it is listed the store
    // has looked at the folder since the rename, and the renamed key is
    // still there (listed first: its name sorts first).
    const witness = ethers.Wallet.createRandom();
    writeFileSync(path.join(keyDir, 'UTC--2024-05-03T00-00-00.000Z--witness'), pbkdf2KeyFile(witness, 1024),
        { mode: 0o600 });
    await listedAs([wallet.address, witness.address]);
    assert.equal((await host.envelope('doExportAccount', wallet.address, PASSWORD)).Code, 0);
});
