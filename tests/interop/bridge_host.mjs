// Runs the bridge host on a throw-away home folder and calls bound functions
// over its standard input and output, one JSON line each way.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

export class BridgeHost {
    constructor({ lightKdf = true } = {}) {
        const bridge = process.env.MISTROVA_BRIDGE;
        if (!bridge) throw new Error('MISTROVA_BRIDGE must name the bridge host program');
        this.home = mkdtempSync(path.join(tmpdir(), 'mistrova-interop-'));
        const env = { ...process.env, HOME: this.home };
        if (lightKdf) env.MISTROVA_BRIDGE_LIGHT_KDF = '1';
        else delete env.MISTROVA_BRIDGE_LIGHT_KDF;
        this.child = spawn(bridge, [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
        this.stderr = '';
        this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
        this.pending = [];
        this.nextId = 1;
        readline.createInterface({ input: this.child.stdout }).on('line', (line) => {
            const waiter = this.pending.shift();
            if (waiter) waiter(JSON.parse(line));
        });
        this.exited = new Promise((resolve) => this.child.on('exit', resolve));
    }

    // Answers the function's text; a rejection throws.
    async call(name, ...args) {
        const id = this.nextId++;
        const answer = new Promise((resolve) => this.pending.push(resolve));
        this.child.stdin.write(JSON.stringify({ id, name, args: JSON.stringify(args) }) + '\n');
        const line = await Promise.race([
            answer,
            this.exited.then((code) => { throw new Error(`bridge host ended (${code}): ${this.stderr}`); }),
        ]);
        if (line.id !== id) throw new Error(`answer for ${line.id}, expected ${id}`);
        if (line.status !== 0) throw new Error(`${name} rejected: ${line.result}`);
        return line.result;
    }

    async envelope(name, ...args) {
        return JSON.parse(await this.call(name, ...args));
    }

    async close() {
        this.child.stdin.end();
        await this.exited;
        rmSync(this.home, { recursive: true, force: true });
    }
}
