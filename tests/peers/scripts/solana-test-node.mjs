// Starts the Solana test node (solana-rpc-server.mjs beside this file) on a
// free loopback port for a test file, asks it directly, and stops it.
//   const node = await SolanaTestNode.start();
//   await node.airdrop(address, 1_500_000_000n); await node.balance(address);
//   const mint = await node.createMint({ decimals: 2, mintAuthority: address });
//   await node.stop();
import { spawn } from 'node:child_process';
import path from 'node:path';
import readline from 'node:readline';

const SERVER = path.join(import.meta.dirname, 'solana-rpc-server.mjs');

export class SolanaTestNode {
    static async start() {
        const node = new SolanaTestNode();
        await node.ready;
        return node;
    }

    constructor() {
        this.output = '';
        // The server stops when its standard input closes, so it cannot outlive the test.
        this.process = spawn(process.execPath, [SERVER], { stdio: ['pipe', 'pipe', 'pipe'] });
        this.process.stderr.on('data', (chunk) => { this.output += chunk; });
        this.exited = new Promise((resolve) => this.process.on('exit', resolve));
        this.ready = new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`the Solana test node printed no port: ${this.output}`)), 30000);
            readline.createInterface({ input: this.process.stdout }).once('line', (line) => {
                clearTimeout(timer);
                this.url = `http://127.0.0.1:${Number(line)}`;
                resolve();
            });
            this.exited.then(() => reject(new Error(`the Solana test node ended at start: ${this.output}`)));
        });
    }

    // One JSON-RPC call; answers the result or throws the node's error.
    async rpc(method, params = []) {
        const response = await fetch(this.url, {
            method: 'POST',
            headers: { 'content-type': 'application/json' },
            body: JSON.stringify({ jsonrpc: '2.0', id: 1, method, params }),
            signal: AbortSignal.timeout(10000),
        });
        const answer = await response.json();
        if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
        return answer.result;
    }

    airdrop(address, lamports) { return this.rpc('requestAirdrop', [address, Number(lamports)]); }

    async balance(address) { return BigInt((await this.rpc('getBalance', [address])).value); }

    // A new mint without extensions; program "token" (the default) or
    // "token-2022"; no freeze authority unless one is given. Answers its address.
    createMint({ decimals = 0, mintAuthority, freezeAuthority = null, program = 'token' }) {
        return this.rpc('testCreateMint', [{ decimals, mintAuthority, freezeAuthority, program }]);
    }

    async stop() {
        this.process.stdin.end();
        await this.exited;
    }
}
