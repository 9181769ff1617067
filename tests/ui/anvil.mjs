// A real Ethereum development node (anvil from the test peers) on a free
// loopback port, for the browser tests: started by the test file, asked
// directly over JSON-RPC, stopped after.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const SOURCE_DIR = process.env.MISTROVA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '..', '..');
const ANVIL = path.join(SOURCE_DIR, 'tests/peers/node_modules/.bin/anvil');

// anvil's funded development accounts (its fixed test mnemonic).
export const DEV = [
    {
        address: '0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266',
        key: 'ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80',
    },
    {
        address: '0x70997970C51812dc3A010C7d01b50e0d17dc79C8',
        key: '59c6995e998f97a5a0044966f0945389dc9e86dae88c7a8412f4603b6b78690d',
    },
];

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

export class Anvil {
    static async start() {
        if (!existsSync(ANVIL)) throw new Error(`anvil is missing: ${ANVIL} (run scripts/bootstrap)`);
        const node = new Anvil(await freePort());
        await node.waitUntilReady();
        return node;
    }

    constructor(port) {
        this.url = `http://127.0.0.1:${port}`;
        this.output = '';
        this.process = spawn(ANVIL, ['--host', '127.0.0.1', '--port', String(port)],
            { stdio: ['ignore', 'pipe', 'pipe'] });
        this.process.stdout.on('data', (chunk) => { this.output += chunk; });
        this.process.stderr.on('data', (chunk) => { this.output += chunk; });
        this.exitCode = undefined;
        this.exited = new Promise((resolve) => this.process.on('exit', (code, signal) => {
            this.exitCode = code ?? signal;
            resolve();
        }));
    }

    async waitUntilReady() {
        const deadline = Date.now() + 30000;
        while (Date.now() < deadline) {
            if (this.exitCode !== undefined) throw new Error(`anvil exited at start: ${this.output}`);
            try {
                await this.rpc('eth_chainId');
                return;
            } catch (error) {
                await sleep(100);
            }
        }
        await this.stop();
        throw new Error(`anvil did not answer within 30 s: ${this.output}`);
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
