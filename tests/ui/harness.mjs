// Shows the real main page in Chromium the way the program does, with every
// bound function forwarded to the bridge host (the program's own table of
// functions, start-up and call protocol) running on a fresh home folder.
//
// The page side of the bridge is the program's own script
// (src/shell/script/bridge.js), given a transport that posts each request
// to this harness instead of the engine's message channel; answers come back
// through __mistrovaSettle exactly as the program delivers them.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

import { chromium } from 'playwright-core';

const SOURCE_DIR = process.env.MISTROVA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '..', '..');
const CHROMIUM = '/usr/bin/chromium';
export const PAGE_URL = 'https://mistrova.invalid/main.html';

function requireFile(file, what) {
    if (!file || !existsSync(file)) throw new Error(`${what} is missing: ${file}`);
    return file;
}

// The script names in binding order, read from the one table of the program.
export function boundNames() {
    const table = readFileSync(path.join(SOURCE_DIR, 'src/serverapi/bound_functions.cpp'), 'utf8');
    return [...table.matchAll(/\{"(do[A-Za-z]+)",\s*\d+,/g)].map((m) => m[1]);
}

function injectedScript(names) {
    const pageSide = readFileSync(path.join(SOURCE_DIR, 'src/shell/script/bridge.js'), 'utf8');
    return `(${pageSide})(${JSON.stringify(names)}, function (text) { window.__mistrovaPost(text); });`;
}

// The bridge host on a home folder of its own: one request line in, one
// answer line out, in order.
//
// Key files and notes use the host's light scrypt cost unless a test asks for
// the real one ({ realKdf: true }); extra variables go in { env }.
export class BridgeHost {
    constructor({ realKdf = false, env = {} } = {}) {
        const bridge = requireFile(process.env.MISTROVA_BRIDGE, 'the bridge host (MISTROVA_BRIDGE)');
        this.home = mkdtempSync(path.join(tmpdir(), 'mistrova-ui-home-'));
        this.stderr = '';
        this.waiting = [];
        this.process = spawn(bridge, [], {
            env: {
                PATH: process.env.PATH,
                HOME: this.home,
                ...(realKdf ? {} : { MISTROVA_BRIDGE_LIGHT_KDF: '1' }),
                ...env,
            },
            stdio: ['pipe', 'pipe', 'pipe'],
        });
        this.process.stderr.on('data', (chunk) => { this.stderr += chunk; });
        this.exited = new Promise((resolve) => this.process.on('exit', (code) => resolve(code)));
        this.process.on('exit', () => {
            for (const w of this.waiting.splice(0)) w.reject(new Error(`bridge host ended: ${this.stderr}`));
        });
        readline.createInterface({ input: this.process.stdout }).on('line', (line) => {
            const waiter = this.waiting.shift();
            if (waiter) waiter.resolve(JSON.parse(line));
        });
    }

    // request: {id, name, args (JSON array text)} -> {id, status, result}
    request(request) {
        return new Promise((resolve, reject) => {
            this.waiting.push({ resolve, reject });
            this.process.stdin.write(JSON.stringify(request) + '\n');
        });
    }

    // Calls a bound function directly; answers the result text or throws the rejection.
    async call(name, ...args) {
        const answer = await this.request({ id: 0, name, args: JSON.stringify(args) });
        if (answer.status !== 0) throw new Error(answer.result);
        return answer.result;
    }

    async close() {
        this.process.stdin.end();
        const code = await this.exited;
        rmSync(this.home, { recursive: true, force: true });
        return code;
    }
}

// One Chromium per test file; playwright gives it a fresh profile folder of
// its own (--user-data-dir) and removes it when the browser closes.
export function launchBrowser() {
    return chromium.launch({
        executablePath: requireFile(CHROMIUM, 'Chromium'),
        headless: true,
        args: [
            '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
        ],
    });
}

// A fresh browser context and a fresh host; the page is shown and has begun
// its start when this resolves.
export async function openMainPage(browser, hostOptions = {}) {
    const host = new BridgeHost(hostOptions);
    const context = await browser.newContext({
        viewport: { width: 1280, height: 800 },
        permissions: ['clipboard-read', 'clipboard-write'],
    });
    const mainHtml = readFileSync(path.join(SOURCE_DIR, 'src/web/main.html'), 'utf8');
    // The page is served from memory; nothing else may be reached.
    await context.route('**/*', (route) => (route.request().url() === PAGE_URL
        ? route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: mainHtml })
        : route.abort()));

    const page = await context.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.exposeBinding('__mistrovaPost', async (source, text) => {
        const request = JSON.parse(text);
        const answer = await host.request(request);
        await source.page.evaluate(([id, status, result]) => window.__mistrovaSettle(id, status, result),
            [request.id, answer.status, answer.result]);
    });
    await page.addInitScript(injectedScript(boundNames()));
    await page.goto(PAGE_URL);

    return {
        page,
        host,
        pageErrors,
        async close() {
            await context.close();
            return host.close();
        },
    };
}

// The main page started, its start-up dialog (code 23) closed, `settings`
// saved (English unless they say otherwise) and `prepare(host)` run before
// that. `calls` records the name of every native call the page makes from
// then on; `msg(code)` answers a catalogue text. The host ends with the test.
export async function startedPage(browser, t, { settings = {}, prepare } = {}) {
    const session = await openMainPage(browser);
    t.after(async () => {
        assert.equal(await session.close(), 0, 'the bridge host ends cleanly');
    });
    const { page, host } = session;
    await waitForDialog(page, await host.call('doGetMsg', '23'));
    const saved = JSON.parse(await host.call('doConfig', JSON.stringify({ language: 'en', ...settings })));
    assert.equal(saved.Code, 0);
    if (prepare) await prepare(host);
    await closeDialog(page);

    const calls = [];
    const request = host.request.bind(host);
    host.request = (r) => {
        calls.push(r.name);
        return request(r);
    };
    return { ...session, calls, msg: (code) => host.call('doGetMsg', String(code)) };
}

// Text of the dialog once it is open.
export async function dialogText(page) {
    await page.locator('#MyDiv').waitFor({ state: 'visible' });
    return page.locator('#dialogcontent').textContent();
}

// Waits until the dialog shows exactly `text`.
export async function waitForDialog(page, text) {
    await page.waitForFunction((expected) => {
        const box = document.getElementById('MyDiv');
        return box && box.style.display === 'block'
            && document.getElementById('dialogcontent').textContent === expected;
    }, text);
}

export async function closeDialog(page) {
    await page.locator('#main_close').click();
    await page.locator('#MyDiv').waitFor({ state: 'hidden' });
}

// Whether a drop-down (zero height when collapsed) is open.
export function isOpen(page, id) {
    return page.evaluate((menuId) => document.getElementById(menuId).getBoundingClientRect().height > 0, id);
}
