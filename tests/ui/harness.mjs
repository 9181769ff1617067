// Shows the real main page in Chromium the way the program does, with every
// bound function forwarded to the bridge host (the program's own table of
// functions, start-up and call protocol) running on a fresh home folder.
//
// The page side of the bridge is exactly the script the window injects at
// document start, as the program prints it (`mistrova-bridge
// --bridge-script`): it names the bound functions and posts each request to
// the engine's message channel, window.webkit.messageHandlers.mistrova. Here
// a stand-in channel hands the request text to this harness; answers come
// back through __mistrovaSettle exactly as the program delivers them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

import { BridgeHost } from '../interop/bridge_host.mjs';

export { BridgeHost };

export const SOURCE_DIR = process.env.MISTROVA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '..', '..');
const CHROMIUM = '/usr/bin/chromium';
export const PAGE_URL = 'https://mistrova.invalid/main.html';

function requireFile(file, what) {
    if (!file || !existsSync(file)) throw new Error(`${what} is missing: ${file}`);
    return file;
}

let programScript;

// A request's argument list as the page wrote it; a text that is not a JSON
// list is kept as it came (the host refuses it).
function argumentTexts(args) {
    try {
        return JSON.parse(args);
    } catch (error) {
        return args;
    }
}

// The wire token the harness settles calls with, as the window does; page
// scripts do not know it.
const WIRE_TOKEN = randomBytes(16).toString('hex');

// The script the window injects, as the program itself makes it.
export function bridgeScript() {
    programScript ??= execFileSync(requireFile(process.env.MISTROVA_BRIDGE, 'the bridge host (MISTROVA_BRIDGE)'),
        ['--bridge-script', WIRE_TOKEN], { encoding: 'utf8', env: { PATH: process.env.PATH }, timeout: 30000 });
    return programScript;
}

// The engine's message channel, standing in for WebKit's: each request text
// goes to the harness's binding. Then the program's own script.
function injectedScript() {
    const channel = `window.webkit = { messageHandlers: { mistrova: {
    postMessage: function (text) { return window.__mistrovaPost(text); } } } };`;
    return `${channel}\n${bridgeScript()}`;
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

// Chromium and a node for the tests of one file: started before the first
// test, stopped after the last (the browser first). The answer holds
// `browser` and, under `name`, what `startNode()` resolved to (it has stop()).
export function browserAndNode(name, startNode) {
    const peers = {};
    before(async () => {
        peers[name] = await startNode();
        peers.browser = await launchBrowser();
    });
    after(async () => {
        await peers.browser?.close();
        await peers[name]?.stop();
    });
    return peers;
}

// A fresh browser context and a fresh host; the page is shown and has begun
// its start when this resolves. `calls` records the name of every native
// call the page makes (the tests' own calls to the host are not in it), and
// `requests` each such call's name with its argument texts.
// `holdCalls()` keeps the page's calls from the host until the function it
// answers is called (they are recorded at once and sent in order then), so
// a test can look at the page while a call is under way.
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
    const calls = [];
    const requests = [];
    let held = null;
    page.on('pageerror', (error) => pageErrors.push(error.message));
    await page.exposeBinding('__mistrovaPost', async (source, text) => {
        const request = JSON.parse(text);
        calls.push(request.name);
        requests.push({ name: request.name, args: argumentTexts(request.args) });
        if (held) await held;
        const answer = await host.request(request);
        await source.page.evaluate(([id, status, result, token]) => window.__mistrovaSettle(id, status, result, token),
            [request.id, answer.status, answer.result, WIRE_TOKEN]);
    });
    await page.addInitScript(injectedScript());
    await page.goto(PAGE_URL);

    return {
        page,
        host,
        pageErrors,
        calls,
        requests,
        msg: (code) => host.call('doGetMsg', String(code)),
        holdCalls() {
            let release;
            held = new Promise((resolve) => { release = resolve; });
            return () => {
                held = null;
                release();
            };
        },
        async close() {
            await context.close();
            return host.close();
        },
    };
}

// The main page opened for one test, as a user first sees it on a fresh
// home: the wallet page's welcome carrying, with no node set, the code-23
// message, and no dialog. The host ends with the test, and must end cleanly.
export async function openedPage(browser, t, hostOptions = {}) {
    const session = await openMainPage(browser, hostOptions);
    t.after(async () => {
        assert.equal(await session.close(), 0, 'the bridge host ends cleanly');
    });
    const code23 = await session.msg(23);
    assert.notEqual(code23, '', 'the catalogue has code 23');
    await waitForWelcome(session.page, code23);
    await callsSettled(session.page);
    assert.equal(await session.page.locator('#MyDiv').isVisible(), false, 'no dialog at the first start');
    return { ...session, code23 };
}

// Waits until the wallet page shows its welcome with `check` (the node
// check's message; the empty text when the check passed).
export async function waitForWelcome(page, check) {
    await page.waitForFunction((expected) => {
        const box = document.getElementById('qianbao_welcome_box');
        const message = document.getElementById('qianbao_welcome_check');
        return box !== null && !box.hidden && box.getBoundingClientRect().height > 0
            && message.textContent === expected && message.hidden === (expected === '');
    }, check);
}

// The main page started, `settings` saved (English unless they say
// otherwise) and `prepare(host)` run after that. `calls` is emptied once
// this is done; `msg(code)` answers a catalogue text.
export async function startedPage(browser, t, { settings = {}, prepare } = {}) {
    const session = await openedPage(browser, t);
    const { page, host } = session;
    const saved = JSON.parse(await host.call('doConfig', JSON.stringify({ language: 'en', ...settings })));
    assert.equal(saved.Code, 0);
    if (prepare) await prepare(host);
    await callsSettled(page);
    session.calls.length = 0;
    session.requests.length = 0;
    return session;
}

// No uncaught script error, and none of the markup the tests plant as data
// (`<img onerror="window.__hit=1">` and the like) ever ran.
export async function assertNoPageErrors(session) {
    assert.deepEqual(session.pageErrors, [], 'no uncaught script errors');
    assert.equal(await session.page.evaluate(() => window.__hit), undefined, 'no markup ran');
}

// Every native call the page has made so far has been answered and the page
// has taken the answer: one more call goes through the same ordered queue,
// and its answer is delivered after theirs. (It shows in `calls` as doGetMsg.)
export async function callsSettled(page) {
    await page.evaluate(() => doGetMsg('0'));
}

// A pointer click at the middle of the element, as a user's: unlike
// locator.click it does not wait for the element to be enabled, so a test can
// show that a disabled button takes no click.
export async function pointerClick(page, locator) {
    const box = await locator.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Opens a row's action menu (hovering the row's button) and picks the entry
// labelled `label`; `entries`, when given, is the whole menu expected.
export async function rowAction(page, buttonId, label, { entries } = {}) {
    await page.locator(`#${buttonId}`).hover();
    const menu = page.locator('#funcMenu .menu');
    if (entries) assert.deepEqual(await menu.allTextContents(), entries);
    await menu.filter({ hasText: new RegExp(`^${label}$`) }).click();
}

// Text of the dialog once it is open.
export async function dialogText(page) {
    await page.locator('#MyDiv').waitFor({ state: 'visible' });
    return page.locator('#dialogcontent').textContent();
}

// What the dialog shows, for a failure's message.
function dialogState(page) {
    return page.evaluate(() => {
        const box = document.getElementById('MyDiv');
        return box && box.style.display === 'block'
            ? `the dialog shows ${JSON.stringify(document.getElementById('dialogcontent').textContent)}`
            : 'no dialog is shown';
    }).catch((error) => `the dialog could not be read (${error.message})`);
}

// Waits until the open dialog's text meets `matches` (run in the page with
// `expected`); a wait that times out says what the dialog showed instead.
async function waitForDialogText(page, matches, expected) {
    try {
        await page.waitForFunction(([test, wanted]) => {
            const box = document.getElementById('MyDiv');
            if (!box || box.style.display !== 'block') return false;
            const shown = document.getElementById('dialogcontent').textContent;
            return test === 'equal' ? shown === wanted : shown.startsWith(wanted);
        }, [matches, expected]);
    } catch (error) {
        error.message += `\nwaited for ${matches === 'equal' ? '' : 'a text beginning with '}`
            + `${JSON.stringify(expected)}; ${await dialogState(page)}`;
        throw error;
    }
}

// Waits until the dialog shows exactly `text`.
export async function waitForDialog(page, text) {
    await waitForDialogText(page, 'equal', text);
}

// Waits until the dialog shows a text that begins with `prefix`; answers the text.
export async function dialogStartingWith(page, prefix) {
    await waitForDialogText(page, 'prefix', prefix);
    return page.locator('#dialogcontent').textContent();
}

// Waits until the page `name` is shown and its opening has ended (a page
// shown again is visible at once, before it has read its labels again),
// then until every call made so far has been answered.
export async function pageShown(page, name) {
    await page.waitForFunction((wanted) => gPageShown(wanted), name);
    await callsSettled(page);
}

// Opens the page `name` from the menu bar: the item `menuId`, then the
// drop-down's entry `entryId` when there is one; waits until it has
// finished opening.
export async function openFromMenu(page, menuId, entryId, name) {
    await page.locator(`#${menuId}`).click();
    if (entryId) await page.locator(`#${entryId}`).click();
    await pageShown(page, name);
}

// Opens a page of the Tools menu and waits until it has finished opening.
export function openTool(page, entry, name) {
    return openFromMenu(page, 'tools', entry, name);
}

export async function closeDialog(page) {
    await page.locator('#main_close').click();
    await page.locator('#MyDiv').waitFor({ state: 'hidden' });
}

// Whether a drop-down (zero height when collapsed) is open.
export function isOpen(page, id) {
    return page.evaluate((menuId) => document.getElementById(menuId).getBoundingClientRect().height > 0, id);
}
