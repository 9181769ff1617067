// The one driver of the bridge host for the JavaScript tests (the interop
// tests and the browser harness): runs `build/mistrova-bridge` on a
// throw-away home folder and calls bound functions over its standard input
// and output, one JSON line each way, answers in the order of the requests.
//
// A host that stops answering fails the waiting calls within ANSWER_LIMIT_MS
// with a clear message and is killed; every host still running when the test
// process ends is killed too, so none outlives its test.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

// Generous: the slowest call the tests make (a key file at the real cost)
// takes a few seconds on the development machine.
export const ANSWER_LIMIT_MS = 60000;
// How long close() waits for the host to leave after its input ends.
const EXIT_LIMIT_MS = 10000;

const running = new Set();
process.on('exit', () => {
    for (const child of running) child.kill('SIGKILL');
});

function bridgeProgram() {
    const bridge = process.env.MISTROVA_BRIDGE;
    if (!bridge) throw new Error('MISTROVA_BRIDGE must name the bridge host program');
    if (!existsSync(bridge)) throw new Error(`the bridge host is missing: ${bridge}`);
    return bridge;
}

// Same JSON value (ids are any JSON the caller chose).
function sameId(a, b) {
    return JSON.stringify(a) === JSON.stringify(b);
}

export class BridgeHost {
    // lightKdf: key files and notes at the host's light scrypt cost (the
    // default; { lightKdf: false } keeps the real one). env: extra variables.
    // The host sees only PATH, HOME and these, never the test's own
    // environment, so a variable set elsewhere cannot change what it does.
    // program, args: another program in the host's place (the driver's own tests).
    constructor({ lightKdf = true, env = {}, answerLimitMs = ANSWER_LIMIT_MS, program, args = [] } = {}) {
        const bridge = program ?? bridgeProgram();
        this.home = mkdtempSync(path.join(tmpdir(), 'mistrova-host-'));
        this.answerLimitMs = answerLimitMs;
        this.stderr = '';
        this.waiting = [];
        this.failure = null;
        this.nextId = 1;
        this.child = spawn(bridge, args, {
            env: {
                PATH: process.env.PATH,
                HOME: this.home,
                ...(lightKdf ? { MISTROVA_BRIDGE_LIGHT_KDF: '1' } : {}),
                ...env,
            },
            stdio: ['pipe', 'pipe', 'pipe'],
        });
        running.add(this.child);
        this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
        // A write after the host died is reported through the waiting call.
        this.child.stdin.on('error', () => {});
        this.exited = new Promise((resolve) => {
            this.child.on('close', (code, signal) => {
                running.delete(this.child);
                this.stopWatch();
                this.failAll(new Error(`bridge host ended (${code ?? signal}): ${this.stderr}`));
                resolve(code ?? signal);
            });
            // A program that cannot be started (missing, not executable, being
            // rebuilt) fails the calls with the reason instead of the test process.
            this.child.on('error', (error) => {
                running.delete(this.child);
                this.stopWatch();
                this.failure ??= new Error(`bridge host ${bridge} could not be run: ${error.message}`);
                this.failAll(this.failure);
                resolve(`not started: ${error.message}`);
            });
        });
        readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.onLine(line));
    }

    // An answer that is not JSON or belongs to another call means the host
    // is broken: later answers could not be matched either, so it is killed.
    onLine(line) {
        const waiter = this.waiting.shift();
        if (!waiter) {
            this.fail(new Error(`bridge host answered without a request: ${line}`));
            return;
        }
        this.rearm();
        let answer;
        try {
            answer = JSON.parse(line);
        } catch (error) {
            this.failWith(waiter, new Error(`bridge host answered a line that is not JSON: ${line}`));
            return;
        }
        if (!answer || !sameId(answer.id, waiter.id)) {
            this.failWith(waiter, new Error(`bridge host answered id ${JSON.stringify(answer?.id)} to ${waiter.name} `
                + `(id ${JSON.stringify(waiter.id)})`));
            return;
        }
        waiter.resolve(answer);
    }

    failWith(waiter, error) {
        waiter.reject(error);
        this.fail(error);
    }

    // One limit for the oldest unanswered request, started when it became
    // the oldest (the host answers one call after the other).
    rearm() {
        this.stopWatch();
        if (this.waiting.length === 0) return;
        const oldest = this.waiting[0];
        this.watch = setTimeout(() => {
            this.fail(new Error(`bridge host gave no answer to ${oldest.name} within `
                + `${this.answerLimitMs / 1000} s; killed it. Its diagnostics: ${this.stderr}`));
        }, this.answerLimitMs);
    }

    stopWatch() {
        if (this.watch) clearTimeout(this.watch);
        this.watch = undefined;
    }

    failAll(error) {
        for (const waiter of this.waiting.splice(0)) waiter.reject(error);
    }

    // Kills the host; every waiting and later call fails with `error`.
    fail(error) {
        this.failure ??= error;
        this.failAll(error);
        this.child.kill('SIGKILL');
    }

    // request: {id, name, args (JSON array text)} -> the answer {id, status, result}.
    request(request) {
        if (this.failure) return Promise.reject(this.failure);
        return new Promise((resolve, reject) => {
            this.waiting.push({ id: request.id, name: request.name, resolve, reject });
            if (this.waiting.length === 1) this.rearm();
            this.child.stdin.write(JSON.stringify(request) + '\n');
        });
    }

    // Calls a bound function; answers its result (text or null) or throws the rejection.
    async call(name, ...args) {
        const answer = await this.request({ id: this.nextId++, name, args: JSON.stringify(args) });
        if (answer.status !== 0) throw new Error(`${name} rejected: ${answer.result}`);
        return answer.result;
    }

    // A function answering {Code, Msg} text, parsed.
    async envelope(name, ...args) {
        return JSON.parse(await this.call(name, ...args));
    }

    // Ends the host's input and answers its exit status; a host that does not
    // leave in time is killed (and the status says so). The home folder goes.
    async close() {
        this.child.stdin.end();
        let timer;
        const late = new Promise((resolve) => {
            timer = setTimeout(() => resolve('late'), EXIT_LIMIT_MS);
        });
        let code = await Promise.race([this.exited, late]);
        clearTimeout(timer);
        if (code === 'late') {
            this.child.kill('SIGKILL');
            await this.exited;
            code = `did not end within ${EXIT_LIMIT_MS / 1000} s after its input closed; killed`;
        }
        this.stopWatch();
        rmSync(this.home, { recursive: true, force: true });
        return code;
    }
}
