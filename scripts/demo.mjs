// `make demo`: the whole wallet working in a minute, on this machine only.
//
// Starts a local Ethereum development node (anvil) and the Solana test node
// on free loopback ports; makes a throw-away home folder whose settings point
// at them; through the bridge host, creates two accounts on each chain with a
// password made for this run (printed), funds them, deploys a sample ERC-20
// token compiled with solc and makes an SPL mint whose authority is the first
// Solana account, and registers both; then opens the wallet on that home.
// The terminal is the demo's own: what the wallet and the bridge host write
// (their diagnostics, which carry names and texts from the nodes) goes to a
// log file in the home folder, named in the summary.
// When the window closes (or on Ctrl-C) everything it started is stopped and
// the home folder is removed.
//
// usage: node scripts/demo.mjs [build folder]   (default: build)
// Environment: MISTROVA_DEMO_KEEP_HOME=1 keeps the home folder at the end.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import {
    chmodSync, closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const SOURCE_DIR = path.resolve(import.meta.dirname, '..');
const BUILD_DIR = path.resolve(SOURCE_DIR, process.argv[2] ?? 'build');
const PEERS = path.join(SOURCE_DIR, 'tests/peers');
const WALLET = path.join(BUILD_DIR, 'mistrova');
const BRIDGE = path.join(BUILD_DIR, 'mistrova-bridge');
const ANVIL = path.join(PEERS, 'node_modules/.bin/anvil');
const SOLANA_NODE = path.join(PEERS, 'scripts/solana-rpc-server.mjs');
const COMPILER = path.join(PEERS, 'scripts/compile-solidity.mjs');
const CONTRACTS = path.join(SOURCE_DIR, 'tests/fixtures/contracts');

const START_LIMIT_MS = 60000;
const CALL_LIMIT_MS = 60000;

// What the demo sets up: coins in whole units, the token's supply in its
// base units (6 decimals: 1,000,000 TTK).
const ETH_FUNDS = ['1000', '10'];
const SOL_FUNDS = ['100', '1'];
const TOKEN_SUPPLY = '1000000000000';
const MINT_DECIMALS = 2;

const children = new Set();
let home = null;
let logFile = null;   // the programs' log in the home folder
let logFd = null;

// Characters a terminal acts on instead of showing (controls, C1, direction
// controls) as escapes: the demo's own lines may quote a program's or a
// node's text.
function terminalSafe(text) {
    return String(text).replace(/[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g,
        (c) => {
            const code = c.charCodeAt(0);
            return code < 0x80 ? '\\x' + code.toString(16).padStart(2, '0') : '\\u' + code.toString(16).padStart(4, '0');
        });
}

function log(line = '') {
    process.stdout.write(terminalSafe(line) + '\n');
}

function toLog(chunk) {
    if (logFd !== null) writeSync(logFd, chunk);
}

function fail(message) {
    throw new Error(message);
}

// ---- processes ----------------------------------------------------------

function start(program, args, options = {}) {
    const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'], ...options });
    children.add(child);
    child.output = '';
    child.exited = new Promise((resolve) => child.on('exit', (code, signal) => {
        children.delete(child);
        resolve(code ?? signal);
    }));
    child.on('error', (error) => { child.output += String(error); });
    if (child.stderr) {
        child.stderr.on('data', (chunk) => {
            child.output = (child.output + chunk).slice(-4000);
            if (options.logged) toLog(chunk);
        });
    }
    return child;
}

// Waits for the first line of standard output that `match` accepts and
// answers what it answers.
function firstLine(child, what, match) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`${what} did not start within ${START_LIMIT_MS / 1000} s`)),
            START_LIMIT_MS);
        const lines = readline.createInterface({ input: child.stdout });
        lines.on('line', (line) => {
            const found = match(line);
            if (found === undefined) return;
            clearTimeout(timer);
            lines.removeAllListeners('line');
            child.stdout.resume();  // keep draining what follows
            resolve(found);
        });
        child.exited.then((code) => {
            clearTimeout(timer);
            reject(new Error(`${what} ended at start (${code}): ${child.output}`));
        });
    });
}

async function stop(child, signal = 'SIGTERM') {
    if (!children.has(child)) return;
    child.stdin?.end();
    child.kill(signal);
    const ended = await Promise.race([child.exited.then(() => true), new Promise((r) => setTimeout(r, 5000, false))]);
    if (!ended) {
        child.kill('SIGKILL');
        await child.exited;
    }
}

async function stopAll() {
    await Promise.all([...children].map((child) => stop(child)));
    if (home && process.env.MISTROVA_DEMO_KEEP_HOME !== '1') rmSync(home, { recursive: true, force: true });
}

// ---- the nodes ------------------------------------------------------------

async function startAnvil() {
    const anvil = start(ANVIL, ['--host', '127.0.0.1', '--port', '0']);
    const address = await firstLine(anvil, 'anvil', (line) => /^Listening on (127\.0\.0\.1:\d+)\s*$/.exec(line)?.[1]);
    return { process: anvil, url: `http://${address}` };
}

async function startSolanaNode() {
    // It also stops by itself when its standard input closes (with this script).
    const node = start(process.execPath, [SOLANA_NODE, '0']);
    const port = await firstLine(node, 'the Solana test node', (line) => (/^\d+$/.test(line) ? line : undefined));
    return { process: node, url: `http://127.0.0.1:${port}` };
}

async function rpc(url, method, params = []) {
    const response = await fetch(url, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }),
        signal: AbortSignal.timeout(CALL_LIMIT_MS),
    });
    const answer = await response.json();
    if (answer.error) fail(`${method}: ${answer.error.message}`);
    return answer.result;
}

async function receipt(url, hash) {
    for (let i = 0; i < 200; i++) {
        const found = await rpc(url, 'eth_getTransactionReceipt', [hash]);
        if (found) return found;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    fail(`transaction ${hash} was not mined`);
}

// ---- the wallet's own functions, through the bridge host ---------------------

class Bridge {
    constructor() {
        this.child = start(BRIDGE, [], { env: { PATH: process.env.PATH, HOME: home }, logged: true });
        this.answers = readline.createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
        this.nextId = 1;
    }

    // One bound function; answers its text, fails on a refused call.
    async call(name, ...args) {
        const id = this.nextId++;
        this.child.stdin.write(JSON.stringify({ id, name, args: JSON.stringify(args) }) + '\n');
        const next = await Promise.race([this.answers.next(),
            new Promise((resolve) => setTimeout(resolve, CALL_LIMIT_MS, null))]);
        if (!next || next.done) fail(`the bridge host gave no answer to ${name}: ${this.child.output}`);
        const answer = JSON.parse(next.value);
        if (answer.id !== id || answer.status !== 0) fail(`${name} was refused: ${answer.result}`);
        return answer.result ?? '';
    }

    // A call whose answer is an envelope that must say success; answers its Msg.
    async ok(name, ...args) {
        const envelope = JSON.parse(await this.call(name, ...args));
        if (envelope.Code !== 0) fail(`${name}: ${envelope.Msg}`);
        return envelope.Msg;
    }

    async accounts() {
        const text = await this.call('doGetAccounts');
        return text ? JSON.parse(text).accounts.map((account) => account.address) : [];
    }

    async close() {
        this.child.stdin.end();
        await this.child.exited;
    }
}

// The balances as the wallet shows them (the deployer has paid for gas).
async function readBalances(bridge, accounts) {
    for (const account of accounts) {
        account.balance = String(JSON.parse(await bridge.ok('doGetBalance', account.address)).Balance);
    }
}

// A new account named `name`; answers its address (the one the list gained).
async function newAccount(bridge, password, name) {
    const before = new Set(await bridge.accounts());
    await bridge.ok('doNewAccount', password, name);
    const added = (await bridge.accounts()).filter((address) => !before.has(address));
    if (added.length !== 1) fail(`creating ${name} added ${added.length} accounts`);
    return added[0];
}

// ---- setting up ------------------------------------------------------------

function compileContracts(contractDir) {
    const sources = {};
    for (const file of ['TestToken.sol', 'TestNft.sol']) sources[file] = readFileSync(path.join(CONTRACTS, file), 'utf8');
    return new Promise((resolve, reject) => {
        const compiler = spawn(process.execPath, [COMPILER], { cwd: PEERS, stdio: ['pipe', 'pipe', 'pipe'] });
        let out = '';
        let err = '';
        compiler.stdout.on('data', (chunk) => { out += chunk; });
        compiler.stderr.on('data', (chunk) => { err += chunk; });
        compiler.on('exit', (code) => {
            if (code !== 0) return reject(new Error(`solc failed: ${err}`));
            const compiled = JSON.parse(out);
            for (const [name, c] of Object.entries(compiled)) {
                writeFileSync(path.join(contractDir, `${name}.abi`), JSON.stringify(c.abi));
                writeFileSync(path.join(contractDir, `${name}.bin`), c.bin);
            }
            resolve(compiled);
        });
        compiler.stdin.end(JSON.stringify(sources));
    });
}

async function setUpEthereum(bridge, anvil, password, compiled) {
    const accounts = [];
    for (const [i, ether] of ETH_FUNDS.entries()) {
        const address = await newAccount(bridge, password, `Ethereum ${i + 1}`);
        const wei = BigInt(ether) * 10n ** 18n;
        await rpc(anvil.url, 'anvil_setBalance', [address, '0x' + wei.toString(16)]);
        accounts.push({ address });
    }
    // The sample token, deployed by the wallet itself from the first account.
    const constructor = compiled.TestToken.abi.filter((item) => item.type === 'constructor');
    const hash = await bridge.ok('doDeployContract', accounts[0].address, 'TestToken.bin', password,
        JSON.stringify(constructor), JSON.stringify([TOKEN_SUPPLY]));
    const mined = await receipt(anvil.url, hash);
    if (mined.status !== '0x1' || !mined.contractAddress) fail(`the token deployment failed: ${JSON.stringify(mined)}`);
    await bridge.ok('doImportContract', JSON.stringify({
        type: 'ERC20', address: mined.contractAddress, name: 'Test Token', from: accounts[0].address,
    }));
    await readBalances(bridge, accounts);
    return { accounts, token: mined.contractAddress };
}

async function setUpSolana(bridge, solana, password) {
    await bridge.ok('doChangeNet', 'Solana');
    const accounts = [];
    for (const [i, sol] of SOL_FUNDS.entries()) {
        const address = await newAccount(bridge, password, `Solana ${i + 1}`);
        await rpc(solana.url, 'requestAirdrop', [address, Number(BigInt(sol) * 1_000_000_000n)]);
        accounts.push({ address });
    }
    const mint = await rpc(solana.url, 'testCreateMint', [{
        decimals: MINT_DECIMALS, mintAuthority: accounts[0].address, freezeAuthority: null, program: 'token',
    }]);
    await bridge.ok('doImportContract', JSON.stringify({
        type: 'SPL', address: mint, name: 'Demo Mint', from: accounts[0].address,
    }));
    await readBalances(bridge, accounts);
    await bridge.ok('doChangeNet', 'Ethereum');
    return { accounts, mint };
}

function requireFile(file, hint) {
    if (!existsSync(file)) fail(`${file} is missing (${hint})`);
}

async function setUp() {
    requireFile(WALLET, 'build the program first: make build');
    requireFile(BRIDGE, 'build the program first: make build');
    requireFile(ANVIL, 'install the test peers: scripts/bootstrap');
    if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) fail('no display: the wallet needs a graphical session');

    home = mkdtempSync(path.join(tmpdir(), 'mistrova-demo-'));
    chmodSync(home, 0o700);
    logFile = path.join(home, 'mistrova.log');
    logFd = openSync(logFile, 'a', 0o600);
    const contractDir = path.join(home, 'contracts');
    mkdirSync(contractDir, { mode: 0o700 });
    // Made here for this run only and printed below; it guards keys that
    // hold nothing outside these two local nodes.
    const password = 'demo-' + randomBytes(9).toString('base64url');

    log('Starting the local nodes and compiling the sample contracts...');
    const [anvil, solana, compiled] = await Promise.all([startAnvil(), startSolanaNode(), compileContracts(contractDir)]);

    log('Creating and funding the demo accounts (each key file takes a second)...');
    const bridge = new Bridge();
    await bridge.ok('doConfig', JSON.stringify({
        ethAddress: anvil.url, polAddress: '', solAddress: solana.url, phrsAddress: '',
        contractDir: contractDir + '/', language: 'en',
    }));
    const eth = await setUpEthereum(bridge, anvil, password, compiled);
    const sol = await setUpSolana(bridge, solana, password);
    await bridge.close();
    return { anvil, solana, password, contractDir, eth, sol };
}

function printSummary({ anvil, solana, password, contractDir, eth, sol }) {
    log();
    log('Mistrova demo');
    log(`  home folder      ${home} (removed when the window closes)`);
    log(`  log              ${logFile} (what the wallet writes; e.g. tail -f it)`);
    log(`  Ethereum node    ${anvil.url} (anvil, chain id 31337)`);
    log(`  Solana node      ${solana.url} (the Solana test node)`);
    log(`  contract folder  ${contractDir} (TestToken and TestNft, ready to deploy)`);
    log(`  password         ${password} (every demo account)`);
    log('  accounts:');
    for (const account of eth.accounts) log(`    ETH  ${account.address}  ${account.balance} ETH`);
    for (const account of sol.accounts) log(`    SOL  ${account.address}  ${account.balance} SOL`);
    log(`  ERC-20 token     ${eth.token} (Test Token, TTK, 6 decimals; 1000000 TTK on the first ETH account)`);
    log(`  SPL mint         ${sol.mint} (${MINT_DECIMALS} decimals; the first SOL account may mint)`);
    log();
    log('Try: Transfer to send coins, Contract Asset for the token and the mint (Solana network),');
    log('Tools > Deploy Contract / Invoke Contract. Close the window to stop everything.');
    log();
}

async function main() {
    let status = 0;
    const interrupted = new Promise((resolve) => {
        for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.once(signal, () => resolve({ signal }));
    });
    try {
        const setUpDone = setUp();
        setUpDone.catch(() => {});  // reported below, or moot once interrupted
        const first = await Promise.race([setUpDone.then((setup) => ({ setup })), interrupted]);
        if (first.signal) {
            log(`demo: ${first.signal}, stopping`);
            status = 130;
        } else {
            printSummary(first.setup);
            const wallet = start(WALLET, [], { env: { ...process.env, HOME: home }, stdio: ['ignore', logFd, logFd] });
            const ended = await Promise.race([wallet.exited.then((code) => ({ code })), interrupted]);
            if (ended.signal) {
                log(`demo: ${ended.signal}, closing the wallet`);
                status = 130;
            } else if (ended.code !== 0) {
                log(`demo: the wallet ended with ${ended.code}; its log is ${logFile}`
                    + (process.env.MISTROVA_DEMO_KEEP_HOME === '1' ? '' : ' (run with MISTROVA_DEMO_KEEP_HOME=1 to keep it)'));
                status = 1;
            }
        }
    } catch (error) {
        log(`demo: ${error.message}`);
        status = 1;
    } finally {
        await stopAll();
        if (logFd !== null) closeSync(logFd);
    }
    const kept = home && process.env.MISTROVA_DEMO_KEEP_HOME === '1';
    log(`demo: stopped everything${home ? (kept ? `; the home folder ${home} is kept` : ' and removed the home folder') : ''}`);
    process.exit(status);
}

main();
