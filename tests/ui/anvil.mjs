// A real Ethereum development node (anvil from the test peers) on a loopback
// port of its own choosing, for the browser tests: started by the test file,
// asked directly over JSON-RPC, stopped after.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

const SOURCE_DIR = process.env.MISTROVA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '..', '..');
const ANVIL = path.join(SOURCE_DIR, 'tests/peers/node_modules/.bin/anvil');
const START_LIMIT_MS = 30000;

// A node still running when the test process ends is killed with it.
const running = new Set();
process.on('exit', () => {
    for (const child of running) child.kill('SIGKILL');
});

export { DEV } from '../interop/fixtures.mjs';

export class Anvil {
    // Port 0: the node binds a free port itself and names it in its
    // "Listening on" line, so tests run side by side never race for a port.
    static async start() {
        if (!existsSync(ANVIL)) throw new Error(`anvil is missing: ${ANVIL} (run scripts/bootstrap)`);
        const node = new Anvil();
        try {
            node.url = `http://${await node.listening()}`;
            await node.rpc('eth_chainId');
        } catch (error) {
            await node.stop();
            throw error;
        }
        return node;
    }

    constructor() {
        this.output = '';
        this.process = spawn(ANVIL, ['--host', '127.0.0.1', '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
        this.process.stderr.on('data', (chunk) => { this.output += chunk; });
        this.lines = readline.createInterface({ input: this.process.stdout });
        this.lines.on('line', (line) => { this.output += line + '\n'; });
        this.exitCode = undefined;
        running.add(this.process);
        this.exited = new Promise((resolve) => this.process.on('exit', (code, signal) => {
            running.delete(this.process);
            this.exitCode = code ?? signal;
            resolve();
        }));
    }

    // Answers "127.0.0.1:<port>" once the node has bound its port.
    listening() {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(
                `anvil named no listening address within ${START_LIMIT_MS / 1000} s: ${this.output}`)), START_LIMIT_MS);
            this.lines.on('line', (line) => {
                const found = /^Listening on (127\.0\.0\.1:\d+)\s*$/.exec(line);
                if (!found) return;
                clearTimeout(timer);
                resolve(found[1]);
            });
            this.exited.then(() => {
                clearTimeout(timer);
                reject(new Error(`anvil exited at start (${this.exitCode}): ${this.output}`));
            });
        });
    }

    // One JSON-RPC call; answers the result or throws the node's error.
    async rpc(method, params = []) {
        const response = await fetch(this.url, {
            method: 'POST',
            headers: { 'content-type': 'application/json' },
            body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }),
            signal: AbortSignal.timeout(5000),
        });
        const answer = await response.json();
        if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
        return answer.result;
    }

    async stop() {
        if (this.exitCode === undefined) this.process.kill('SIGTERM');
        await this.exited;
    }
}

// wei (a bigint) as ether text: no trailing fraction zeros, no point for a whole amount.
export function weiToEther(wei) {
    const digits = wei.toString().padStart(19, '0');
    const whole = digits.slice(0, -18).replace(/^0+(?=\d)/, '');
    const fraction = digits.slice(-18).replace(/0+$/, '');
    return fraction ? `${whole}.${fraction}` : whole;
}
