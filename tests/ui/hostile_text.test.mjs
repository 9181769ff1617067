// Text from strangers on the pages: account names, Data Space names and
// notes, and a node's error text holding markup, script, right-to-left
// marks and 10 kB of characters. Each is shown as the literal text (its
// direction controls as visible marks), runs nothing, and the page stays
// usable: no horizontal overflow, the menu and the dialog's close button
// within the window.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';

import { PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, startedPage, waitForDialog,
} from './harness.mjs';

const MARKUP = '<img src=x onerror="window.__hit=1"><script>window.__hit=2</script>&amp;';
const RTL = '\u202Eevil.exe\u200F <b>bold</b> \u2066isolate\u2069';
const LONG = 'W'.repeat(10000);
const HOSTILE = [MARKUP, RTL, LONG];

// A text as the pages show text from outside: each direction control as a mark.
function visible(text) {
    return text.replace(/[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g,
        (c) => `[U+${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}]`);
}

const KEYS = [
    '4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318',
    '0000000000000000000000000000000000000000000000000000000000000001',
    '0000000000000000000000000000000000000000000000000000000000000002',
];

let browser;

before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// The window's frame: nothing wider than the viewport, the menu on screen.
async function assertUsable(page, what) {
    const layout = await page.evaluate(() => {
        const inside = (id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return box.width > 0 && box.left >= 0 && box.right <= window.innerWidth && box.bottom <= window.innerHeight;
        };
        return {
            overflow: document.documentElement.scrollWidth - window.innerWidth,
            menu: ['qianbao', 'dataspace', 'tools', 'system'].every(inside),
        };
    });
    assert.ok(layout.overflow <= 0, `${what}: the page is ${layout.overflow} px wider than the window`);
    assert.ok(layout.menu, `${what}: the menu left the window`);
}

// Nothing the hostile texts hold became an element.
async function assertNoElementsFrom(page, what) {
    const made = await page.evaluate(() => document.querySelectorAll('#pageContent img, #pageContent b, #pageContent script').length);
    assert.equal(made, 0, `${what}: markup in data made elements`);
}

test('account names with markup, direction marks and 10 kB show as typed in the wallet table', async (t) => {
    const s = await startedPage(browser, t, {
        async prepare(host) {
            for (const [i, name] of HOSTILE.entries()) {
                assert.equal(JSON.parse(await host.call('doImportAccount', PASS, name, KEYS[i])).Code, 0);
            }
        },
    });
    const { page } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.querySelectorAll('#tableWallet tr').length === 4);
    const names = await page.evaluate(() => Array.from({ length: 3 }, (_, i) => document.getElementById('name' + i).value));
    assert.deepEqual([...names].sort(), HOSTILE.map(visible).sort(), 'each name exactly as written');
    await assertNoElementsFrom(page, 'wallet table');
    await assertUsable(page, 'wallet table');
    await assertNoPageErrors(s);
});

test('Data Space names and notes with markup, direction marks and 10 kB load as the texts written', async (t) => {
    const space = 'space-pass-1';
    const notes = [[MARKUP, LONG], [RTL, MARKUP], [LONG, RTL]];
    const s = await startedPage(browser, t, {
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doInitDataSpace', space)).Code, 0);
            for (const [name, content] of notes) {
                assert.equal(JSON.parse(await host.call('doSaveDataSpace', name, content, space)).Code, 0);
            }
        },
    });
    const { page } = s;
    await page.locator('#dataspace').click();
    await page.waitForFunction(() => document.getElementById('dataspace_load')?.textContent === 'Load');
    await page.locator('#dataspace_pass').fill(space);
    await page.locator('#dataspace_load').click();
    await waitForDialog(page, 'Success');
    await closeDialog(page);
    const rows = await page.evaluate(() => Array.from(
        document.querySelectorAll('#dataspace_table input[id^="dataspace_name"]'), (e) => e.value));
    assert.deepEqual([...rows].sort(), notes.map(([name]) => visible(name)).sort(), 'each name exactly as written');
    // Every note's content through the native side, as the page's Show reads it.
    for (const [name, content] of notes) {
        const answer = JSON.parse(await s.host.call('doGetDataItem', space, name));
        assert.equal(answer.Msg, content);
    }
    await assertNoElementsFrom(page, 'data space');
    await assertUsable(page, 'data space');
    await assertNoPageErrors(s);
});

test('a node error text with markup, direction marks and 10 kB shows as text in a dialog that still closes', async (t) => {
    const message = MARKUP + RTL + LONG;
    const node = http.createServer((request, response) => {
        let body = '';
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            let id = null;
            try { id = JSON.parse(body).id; } catch { /* answered with a null id */ }
            response.writeHead(200, { 'Content-Type': 'application/json' });
            response.end(JSON.stringify({ jsonrpc: '2.0', id, error: { code: -32000, message } }));
        });
    });
    await new Promise((resolve) => node.listen(0, '127.0.0.1', resolve));
    t.after(() => new Promise((resolve) => node.close(resolve)));
    const url = `http://127.0.0.1:${node.address().port}`;

    const s = await startedPage(browser, t, {
        settings: { ethAddress: url },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'k', KEYS[0])).Code, 0);
        },
    });
    const { page } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction((expected) => {
        const box = document.getElementById('MyDiv');
        return box && box.style.display === 'block'
            && document.getElementById('dialogcontent').textContent.includes(expected);
    }, visible(message));
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('dialogcontent')).unicodeBidi),
        'isolate', 'the node text is laid out on its own');
    await assertNoElementsFrom(page, 'node error');
    assert.equal(await page.locator('#MyDiv img, #MyDiv b, #MyDiv script').count(), 0, 'the dialog made no elements');
    await assertUsable(page, 'node error dialog');
    const close = await page.locator('#main_close').boundingBox();
    assert.ok(close && close.y >= 0 && close.y + close.height <= 800 && close.x + close.width <= 1280,
        `the dialog's close button is on screen: ${JSON.stringify(close)}`);
    await closeDialog(page);
    await callsSettled(page);
    await assertNoPageErrors(s);
});
