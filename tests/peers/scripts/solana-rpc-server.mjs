// A Solana test node: the real Solana runtime (litesvm, with the System,
// SPL Token, Token-2022 and Associated Token Account programs) behind a
// small JSON-RPC 2.0 server on 127.0.0.1, speaking the published method
// forms a wallet uses.
//
// Usage: node solana-rpc-server.mjs [port]   (default 0: any free port)
// Prints the bound port as one line on standard output, then serves until
// standard input closes or SIGTERM/SIGINT arrives.
//
// Methods: getLatestBlockhash, sendTransaction (base64 or base58; with
// preflight unless skipPreflight: a failing transaction is refused with the
// runtime's logs and changes nothing), getBalance, getTransaction (the
// records of the transactions this node executed: "slot", "blockTime",
// "transaction", "meta", "version"), getAccountInfo, getTokenAccountsByOwner,
// requestAirdrop (a transfer from a funded faucet account, recorded like any
// other transaction), getSignatureStatuses, getMinimumBalanceForRentExemption,
// getSlot, getHealth, getVersion, simulateTransaction (base64; sigVerify
// as asked, the block hash never replaced), getFeeForMessage (null for a
// block hash other than the latest), isBlockhashValid (only the latest),
// getRecentPrioritizationFees (the fees a test set, one slot each, for any
// accounts).
// Test helpers (no node has them): testCreateMint, testExpireBlockhash,
// testSetPrioritizationFees.
import { createServer } from 'node:http';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { LiteSvm } = require('litesvm/dist/internal.js');
const web3 = require('@solana/web3.js');
const splToken = require('@solana/spl-token');
const bs58 = require('bs58').default ?? require('bs58');

const MAX_BODY = 1 << 20;  // a transaction is at most 1232 bytes; batches stay small
const TOKEN_PROGRAM = 'TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA';
const TOKEN_2022_PROGRAM = 'TokenzQdBNbLqP5VEhdkAS6EPFLC1PHnBqCXEpPxuEb';
const TOKEN_ACCOUNT_SIZE = 165;
const ACCOUNT_TYPE_ACCOUNT = 2;  // Token-2022: the byte after the base layout
const FAUCET_LAMPORTS = 1_000_000_000_000_000n;

// ---- errors in the JSON-RPC form ---------------------------------------------

class RpcError extends Error {
    constructor(code, message, data) {
        super(message);
        this.code = code;
        this.data = data;
    }
}
const invalidParams = (what) => new RpcError(-32602, `Invalid params: ${what}`);

// ---- JSON with 64-bit integers ----------------------------------------------
// Lamports and rent epochs go beyond 2^53: BigInt values are written as
// plain JSON integers, exactly.

function toJson(value) {
    const marks = [];
    const text = JSON.stringify(value, (key, v) => {
        if (typeof v !== 'bigint') return v;
        marks.push(v.toString());
        return `\u0000big${marks.length - 1}\u0000`;
    });
    return text.replace(/"\\u0000big(\d+)\\u0000"/g, (m, i) => marks[Number(i)]);
}

// ---- parameters ------------------------------------------------------------

function pubkeyParam(value, what = 'pubkey') {
    if (typeof value !== 'string') throw invalidParams(`${what} must be a text`);
    let bytes;
    try {
        bytes = bs58.decode(value);
    } catch {
        throw invalidParams(`${what} is not Base58`);
    }
    if (bytes.length !== 32) throw invalidParams(`${what} is ${bytes.length} bytes, 32 expected`);
    return new web3.PublicKey(bytes);
}

function signatureParam(value) {
    if (typeof value !== 'string') throw invalidParams('signature must be a text');
    let bytes;
    try {
        bytes = bs58.decode(value);
    } catch {
        throw invalidParams('signature is not Base58');
    }
    if (bytes.length !== 64) throw invalidParams(`signature is ${bytes.length} bytes, 64 expected`);
    return value;
}

function configParam(value) {
    if (value === undefined || value === null) return {};
    if (typeof value !== 'object' || Array.isArray(value)) throw invalidParams('configuration must be an object');
    return value;
}

function u64Param(value, what) {
    if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < 0) {
        throw invalidParams(`${what} must be a non-negative integer`);
    }
    return BigInt(value);
}

// ---- the runtime and its records ---------------------------------------------

const svm = new LiteSvm();
svm.setLamports(FAUCET_LAMPORTS * 2n);
const faucet = web3.Keypair.generate();
if (svm.airdrop(faucet.publicKey.toBytes(), FAUCET_LAMPORTS).constructor.name !== 'TransactionMetadata') {
    throw new Error('the faucet account could not be funded');
}
const records = new Map();  // signature (Base58) -> the getTransaction record
let airdrops = 0;
let prioritizationFees = [];  // what getRecentPrioritizationFees answers, per slot
const wires = new Map();    // signature (Base58) -> the transaction as sent

function slot() { return svm.getClock().slot; }
function context() { return { slot: slot(), apiVersion: '2.2.0' }; }
function balanceOf(key) { return svm.getBalance(key.toBytes()) ?? 0n; }

// The runtime's error as its text ("InstructionError(0, Custom(1))").
function errorText(failed) {
    const match = /err: (.*?), meta: TransactionMetadata/s.exec(failed.toString());
    return match ? match[1] : 'unknown error';
}

// That text in the published JSON form: {"InstructionError":[0,{"Custom":1}]}.
function errorJson(text) {
    let m = /^InstructionError\((\d+), Custom\((\d+)\)\)$/.exec(text);
    if (m) return { InstructionError: [Number(m[1]), { Custom: Number(m[2]) }] };
    m = /^InstructionError\((\d+), (\w+)\)$/.exec(text);
    if (m) return { InstructionError: [Number(m[1]), m[2]] };
    m = /^(\w+) \{ account_index: (\d+) \}$/.exec(text);
    if (m) return { [m[1]]: { account_index: Number(m[2]) } };
    m = /^\w+$/.exec(text);
    return m ? text : { Other: text };
}

// The message a node shows for a refused simulation.
function simulationMessage(text) {
    const m = /^InstructionError\((\d+), Custom\((\d+)\)\)$/.exec(text);
    if (m) return `Error processing Instruction ${m[1]}: custom program error: 0x${Number(m[2]).toString(16)}`;
    const f = /^InstructionError\((\d+), (\w+)\)$/.exec(text);
    if (f) return `Error processing Instruction ${f[1]}: ${f[2]}`;
    return text;
}

function compiledJson(ix) {
    return {
        programIdIndex: ix.programIdIndex,
        accounts: [...(ix.accountKeyIndexes ?? ix.accounts)],
        data: bs58.encode(Uint8Array.from(ix.data)),
        stackHeight: null,
    };
}

function transactionJson(tx) {
    const message = tx.message;
    const json = {
        signatures: tx.signatures.map((s) => bs58.encode(s)),
        message: {
            header: message.header,
            accountKeys: message.staticAccountKeys.map((k) => k.toBase58()),
            recentBlockhash: message.recentBlockhash,
            instructions: message.compiledInstructions.map(compiledJson),
        },
    };
    if (tx.version !== 'legacy') json.message.addressTableLookups = message.addressTableLookups ?? [];
    return json;
}

function innerInstructionsJson(metadata) {
    const groups = [];
    metadata.innerInstructions().forEach((inner, index) => {
        if (inner.length === 0) return;
        groups.push({
            index,
            instructions: inner.map((one) => {
                const ix = one.instruction();
                return {
                    programIdIndex: ix.programIdIndex(),
                    accounts: [...ix.accounts()],
                    data: bs58.encode(ix.data()),
                    stackHeight: one.stackHeight(),
                };
            }),
        });
    });
    return groups;
}

function decodeTransaction(bytes) {
    try {
        return web3.VersionedTransaction.deserialize(bytes);
    } catch (error) {
        throw new RpcError(-32602, `invalid transaction: failed to deserialize: ${error.message}`);
    }
}

// Runs a transaction: simulated first unless asked not to (a failure is
// refused and changes nothing), then executed and recorded.
function execute(bytes, { preflight = true } = {}) {
    const tx = decodeTransaction(bytes);
    const legacy = tx.version === 'legacy';
    if (preflight) {
        const simulated = legacy ? svm.simulateLegacyTransaction(bytes) : svm.simulateVersionedTransaction(bytes);
        if (simulated.constructor.name === 'FailedTransactionMetadata') {
            const text = errorText(simulated);
            const meta = simulated.meta();
            throw new RpcError(-32002, `Transaction simulation failed: ${simulationMessage(text)}`, {
                err: errorJson(text),
                logs: meta.logs(),
                accounts: null,
                unitsConsumed: meta.computeUnitsConsumed(),
                returnData: null,
            });
        }
    }
    const keys = tx.message.staticAccountKeys;
    const preBalances = keys.map(balanceOf);
    const executedAt = slot();
    const result = legacy ? svm.sendLegacyTransaction(bytes) : svm.sendVersionedTransaction(bytes);
    const failed = result.constructor.name === 'FailedTransactionMetadata';
    const metadata = failed ? result.meta() : result;
    const signature = bs58.encode(tx.signatures[0]);
    const errText = failed ? errorText(result) : null;
    if (failed && (errText === 'AlreadyProcessed' || errText === 'BlockhashNotFound' ||
                   errText === 'SignatureFailure' || /^AccountNotFound$/.test(errText))) {
        // Refused before it ran: nothing to record.
        throw new RpcError(-32002, `Transaction simulation failed: ${errText}`, { err: errorJson(errText), logs: [] });
    }
    const err = failed ? errorJson(errText) : null;
    records.set(signature, {
        slot: executedAt,
        blockTime: Math.floor(Date.now() / 1000),
        transaction: transactionJson(tx),
        meta: {
            err,
            status: err === null ? { Ok: null } : { Err: err },
            fee: 5000n * BigInt(tx.message.header.numRequiredSignatures),
            preBalances,
            postBalances: keys.map(balanceOf),
            innerInstructions: innerInstructionsJson(metadata),
            logMessages: metadata.logs(),
            preTokenBalances: [],
            postTokenBalances: [],
            rewards: [],
            loadedAddresses: { writable: [], readonly: [] },
            computeUnitsConsumed: metadata.computeUnitsConsumed(),
        },
        version: legacy ? 'legacy' : tx.version,
    });
    wires.set(signature, Buffer.from(bytes).toString('base64'));
    // Each executed transaction gets a slot of its own.
    svm.warpToSlot(executedAt + 1n);
    return signature;
}

function accountJson(account, encoding) {
    const data = Buffer.from(account.data());
    return {
        data: encoding === 'base58' ? [bs58.encode(data), 'base58'] : [data.toString('base64'), 'base64'],
        executable: account.executable(),
        lamports: account.lamports(),
        owner: bs58.encode(account.owner()),
        rentEpoch: account.rentEpoch(),
        space: data.length,
    };
}

function encodingParam(config) {
    const encoding = config.encoding ?? 'base58';
    if (encoding !== 'base64' && encoding !== 'base58') {
        throw invalidParams(`encoding ${JSON.stringify(encoding)} is not served by this test node`);
    }
    return encoding;
}

function isTokenAccount(program, data) {
    if (program === TOKEN_PROGRAM) return data.length === TOKEN_ACCOUNT_SIZE;
    return data.length === TOKEN_ACCOUNT_SIZE ||
        (data.length > TOKEN_ACCOUNT_SIZE && data[TOKEN_ACCOUNT_SIZE] === ACCOUNT_TYPE_ACCOUNT);
}

// ---- the methods -------------------------------------------------------------

const methods = {
    getLatestBlockhash() {
        return { context: context(), value: { blockhash: svm.latestBlockhash(), lastValidBlockHeight: slot() + 150n } };
    },

    sendTransaction([wire, rawConfig]) {
        const config = configParam(rawConfig);
        if (typeof wire !== 'string') throw invalidParams('the transaction must be a text');
        const encoding = config.encoding ?? 'base58';
        let bytes;
        if (encoding === 'base64') {
            if (!/^[A-Za-z0-9+/]*={0,2}$/.test(wire) || wire.length % 4 !== 0) {
                throw invalidParams('the transaction is not Base64');
            }
            bytes = Buffer.from(wire, 'base64');
        } else if (encoding === 'base58') {
            try {
                bytes = bs58.decode(wire);
            } catch {
                throw invalidParams('the transaction is not Base58');
            }
        } else {
            throw invalidParams(`unsupported encoding: ${encoding}`);
        }
        if (bytes.length > 1232) throw invalidParams(`transaction too large: ${bytes.length} bytes`);
        return execute(new Uint8Array(bytes), { preflight: config.skipPreflight !== true });
    },

    getBalance([key, config]) {
        configParam(config);
        return { context: context(), value: balanceOf(pubkeyParam(key)) };
    },

    getTransaction([signature, rawConfig]) {
        signatureParam(signature);
        const config = configParam(rawConfig);
        const encoding = config.encoding ?? 'json';
        if (encoding !== 'json' && encoding !== 'base64') {
            throw invalidParams(`encoding ${JSON.stringify(encoding)} is not served by this test node`);
        }
        const record = records.get(signature);
        if (!record) return null;
        if (record.version !== 'legacy' && config.maxSupportedTransactionVersion === undefined) {
            throw new RpcError(-32015, `Transaction version (${record.version}) is not supported by the requesting client. ` +
                'Please try the request again with the following configuration parameter: "maxSupportedTransactionVersion": 0');
        }
        if (encoding === 'json') return record;
        return { ...record, transaction: [wires.get(signature), 'base64'] };
    },

    getAccountInfo([key, rawConfig]) {
        const config = configParam(rawConfig);
        const encoding = encodingParam(config);
        const account = svm.getAccount(pubkeyParam(key).toBytes());
        return { context: context(), value: account ? accountJson(account, encoding) : null };
    },

    getTokenAccountsByOwner([owner, filter, rawConfig]) {
        const ownerKey = pubkeyParam(owner, 'owner');
        const config = configParam(rawConfig);
        const encoding = encodingParam(config);
        if (typeof filter !== 'object' || filter === null || Array.isArray(filter)) {
            throw invalidParams('the filter must be {"mint"} or {"programId"}');
        }
        let program;
        let mint = null;
        if (filter.mint !== undefined) {
            mint = pubkeyParam(filter.mint, 'mint');
            const mintAccount = svm.getAccount(mint.toBytes());
            if (!mintAccount) throw invalidParams('could not find mint');
            program = bs58.encode(mintAccount.owner());
        } else if (filter.programId !== undefined) {
            program = pubkeyParam(filter.programId, 'programId').toBase58();
        } else {
            throw invalidParams('the filter must be {"mint"} or {"programId"}');
        }
        if (program !== TOKEN_PROGRAM && program !== TOKEN_2022_PROGRAM) {
            throw invalidParams('unrecognized Token program id');
        }
        const ownerBytes = Buffer.from(ownerKey.toBytes());
        const value = [];
        for (const entry of svm.getProgramAccounts(new web3.PublicKey(program).toBytes())) {
            const account = entry.account();
            const data = Buffer.from(account.data());
            if (!isTokenAccount(program, data)) continue;
            if (!data.subarray(32, 64).equals(ownerBytes)) continue;
            if (mint && !data.subarray(0, 32).equals(Buffer.from(mint.toBytes()))) continue;
            value.push({ pubkey: bs58.encode(entry.address), account: accountJson(account, encoding) });
        }
        return { context: context(), value };
    },

    requestAirdrop([key, lamports]) {
        const to = pubkeyParam(key);
        const amount = u64Param(lamports, 'lamports');
        // The block hash stays the same between transactions here: a unique
        // compute limit keeps two equal airdrops from being one transaction.
        airdrops += 1;
        const tx = new web3.Transaction({ feePayer: faucet.publicKey, recentBlockhash: svm.latestBlockhash() })
            .add(web3.ComputeBudgetProgram.setComputeUnitLimit({ units: 200_000 + airdrops }))
            .add(web3.SystemProgram.transfer({ fromPubkey: faucet.publicKey, toPubkey: to, lamports: amount }));
        tx.sign(faucet);
        return execute(new Uint8Array(tx.serialize()));
    },

    getSignatureStatuses([signatures]) {
        if (!Array.isArray(signatures)) throw invalidParams('signatures must be a list');
        return {
            context: context(),
            value: signatures.map((s) => {
                const record = records.get(signatureParam(s));
                if (!record) return null;
                return {
                    slot: record.slot,
                    confirmations: null,
                    err: record.meta.err,
                    status: record.meta.status,
                    confirmationStatus: 'finalized',
                };
            }),
        };
    },

    getMinimumBalanceForRentExemption([size]) {
        return svm.minimumBalanceForRentExemption(u64Param(size, 'data size'));
    },

    // testCreateMint [{"decimals", "mintAuthority", "freezeAuthority" (or
    // null), "program": "token" | "token-2022"}]: a new mint without
    // extensions, made by a real transaction the faucet pays; answers its
    // address.
    testCreateMint([rawOptions]) {
        const options = configParam(rawOptions);
        const decimals = Number(u64Param(options.decimals ?? 0, 'decimals'));
        if (decimals > 255) throw invalidParams('decimals must fit a byte');
        const authority = pubkeyParam(options.mintAuthority, 'mintAuthority');
        const freeze = options.freezeAuthority == null ? null : pubkeyParam(options.freezeAuthority, 'freezeAuthority');
        const programs = { token: TOKEN_PROGRAM, 'token-2022': TOKEN_2022_PROGRAM };
        if (!Object.hasOwn(programs, options.program ?? 'token')) throw invalidParams('program must be token or token-2022');
        const program = new web3.PublicKey(programs[options.program ?? 'token']);
        const mint = web3.Keypair.generate();
        const tx = new web3.Transaction({ feePayer: faucet.publicKey, recentBlockhash: svm.latestBlockhash() })
            .add(web3.SystemProgram.createAccount({
                fromPubkey: faucet.publicKey,
                newAccountPubkey: mint.publicKey,
                space: splToken.MINT_SIZE,
                lamports: Number(svm.minimumBalanceForRentExemption(BigInt(splToken.MINT_SIZE))),
                programId: program,
            }))
            .add(splToken.createInitializeMint2Instruction(mint.publicKey, decimals, authority, freeze, program));
        tx.sign(faucet, mint);
        execute(new Uint8Array(tx.serialize()));
        return mint.publicKey.toBase58();
    },

    simulateTransaction([wire, rawConfig]) {
        const config = configParam(rawConfig);
        if (config.encoding !== 'base64') throw invalidParams('only base64 transactions are simulated here');
        if (typeof wire !== 'string') throw invalidParams('the transaction must be a text');
        const bytes = Buffer.from(wire, 'base64');
        const tx = decodeTransaction(bytes);
        if (tx.version !== 'legacy') throw invalidParams('only legacy transactions are simulated here');
        const verify = svm.getSigverify();
        svm.setSigverify(config.sigVerify !== false);
        let simulated;
        try {
            simulated = svm.simulateLegacyTransaction(bytes);
        } finally {
            svm.setSigverify(verify);
        }
        const failed = simulated.constructor.name === 'FailedTransactionMetadata';
        const meta = simulated.meta();
        return {
            context: context(),
            value: {
                err: failed ? errorJson(errorText(simulated)) : null,
                logs: meta.logs(),
                accounts: null,
                unitsConsumed: meta.computeUnitsConsumed(),
                returnData: null,
            },
        };
    },

    getFeeForMessage([text]) {
        if (typeof text !== 'string') throw invalidParams('the message must be a text');
        let message;
        try {
            message = web3.VersionedMessage.deserialize(Buffer.from(text, 'base64'));
        } catch (error) {
            throw invalidParams(`the message does not decode: ${error.message}`);
        }
        const fresh = message.recentBlockhash === svm.latestBlockhash();
        return { context: context(), value: fresh ? 5000n * BigInt(message.header.numRequiredSignatures) : null };
    },

    isBlockhashValid([hash]) {
        if (typeof hash !== 'string') throw invalidParams('the block hash must be a text');
        return { context: context(), value: hash === svm.latestBlockhash() };
    },

    // testExpireBlockhash: a new latest block hash; the old one no longer serves.
    testExpireBlockhash() {
        svm.expireBlockhash();
        return svm.latestBlockhash();
    },

    getRecentPrioritizationFees([accounts]) {
        if (accounts !== undefined && !Array.isArray(accounts)) throw invalidParams('the accounts must be a list');
        return prioritizationFees.map((fee, i) => ({ slot: i + 1, prioritizationFee: fee }));
    },

    // testSetPrioritizationFees [[fee, ...]]: the recent fees per compute
    // unit (micro-lamports) the node reports from now on.
    testSetPrioritizationFees([fees]) {
        if (!Array.isArray(fees) || !fees.every((fee) => Number.isSafeInteger(fee) && fee >= 0)) {
            throw invalidParams('the fees must be a list of non-negative integers');
        }
        prioritizationFees = fees;
        return null;
    },

    getSlot() { return slot(); },
    getHealth() { return 'ok'; },
    getVersion() { return { 'solana-core': '2.2.0', 'feature-set': 0 }; },
};

// ---- JSON-RPC over HTTP -------------------------------------------------------

function answerOne(request) {
    const id = request && typeof request === 'object' && 'id' in request ? request.id : null;
    try {
        if (!request || typeof request !== 'object' || Array.isArray(request) || request.jsonrpc !== '2.0' ||
            typeof request.method !== 'string') {
            throw new RpcError(-32600, 'Invalid request');
        }
        const method = Object.hasOwn(methods, request.method) ? methods[request.method] : null;
        if (!method) throw new RpcError(-32601, 'Method not found');
        const params = request.params ?? [];
        if (!Array.isArray(params)) throw invalidParams('params must be a list');
        return { jsonrpc: '2.0', result: method(params), id };
    } catch (error) {
        const rpc = error instanceof RpcError ? error : new RpcError(-32603, `Internal error: ${error.message}`);
        const body = { code: rpc.code, message: rpc.message };
        if (rpc.data !== undefined) body.data = rpc.data;
        return { jsonrpc: '2.0', error: body, id };
    }
}

function reply(response, status, body) {
    response.writeHead(status, { 'content-type': 'application/json' });
    response.end(body);
}

const server = createServer((request, response) => {
    if (request.method !== 'POST') return reply(response, 405, '');
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
        size += chunk.length;
        if (size > MAX_BODY) {
            reply(response, 413, '');
            request.destroy();
            return;
        }
        chunks.push(chunk);
    });
    request.on('end', () => {
        if (size > MAX_BODY) return;
        let parsed;
        try {
            parsed = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch {
            return reply(response, 200, toJson({ jsonrpc: '2.0', error: { code: -32700, message: 'Parse error' }, id: null }));
        }
        const answer = Array.isArray(parsed) ? parsed.map(answerOne) : answerOne(parsed);
        reply(response, 200, toJson(answer));
    });
});

function stop() {
    server.close();
    server.closeAllConnections();
}

server.listen(Number(process.argv[2] ?? 0), '127.0.0.1', () => {
    process.stdout.write(`${server.address().port}\n`);
});
process.stdin.on('end', stop);
process.stdin.on('close', stop);
process.stdin.resume();
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
