// Text from outside shown on the pages: a token, an account and a node that
// name themselves with bidirectional controls show the controls as visible
// marks in isolated elements (never "Safeexe.png"), the names stay stored
// as they are, and a transaction query that finds nothing says so in each
// language and leaves no record of another hash on show.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, openTool, rowAction, startedPage, waitForDialog,
} from './harness.mjs';

const TOKEN_NAME = 'Safe\u202Egnp.exe\u202C Token';
const TOKEN_SHOWN = 'Safe[U+202E]gnp.exe[U+202C] Token';
const ACCOUNT_NAME = '\u2067Wallet\u2069 \u200Fmine\u061C';
const ACCOUNT_SHOWN = '[U+2067]Wallet[U+2069] [U+200F]mine[U+061C]';
const TOKEN_ADDRESS = '0x5FbDB2315678afecb367f032d93F642f64180aa3';

let browser;

before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// A node that knows no transaction (and answers every other question with null).
async function emptyNode(t) {
    const node = http.createServer((request, response) => {
        let body = '';
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            let id = null;
            try { id = JSON.parse(body).id; } catch { /* answered with a null id */ }
            response.writeHead(200, { 'Content-Type': 'application/json' });
            response.end(JSON.stringify({ jsonrpc: '2.0', id, result: null }));
        });
    });
    await new Promise((resolve) => node.listen(0, '127.0.0.1', resolve));
    t.after(() => new Promise((resolve) => node.close(resolve)));
    return `http://127.0.0.1:${node.address().port}`;
}

// What the element shows, and whether it is laid out isolated from its surroundings.
function shownIn(page, id) {
    return page.evaluate((elementId) => {
        const element = document.getElementById(elementId);
        return {
            text: 'value' in element ? element.value : element.textContent,
            bidi: getComputedStyle(element).unicodeBidi,
        };
    }, id);
}

test('names with direction controls show them as marks, isolated, and are stored as they were', async (t) => {
    const s = await startedPage(browser, t, {
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, ACCOUNT_NAME, DEV[0].key)).Code, 0);
            const contract = { type: 'ERC20', address: TOKEN_ADDRESS, name: TOKEN_NAME, from: DEV[0].address };
            assert.equal(JSON.parse(await host.call('doImportContract', JSON.stringify(contract))).Code, 0);
        },
    });
    const { page, host } = s;

    await page.locator('#contractasset').click();
    await page.waitForFunction(() => !!document.getElementById('name0'));
    assert.deepEqual(await shownIn(page, 'name0'), { text: TOKEN_SHOWN, bidi: 'isolate' }, 'the token name');
    await callsSettled(page);
    const failed = await page.evaluate(() => document.getElementById('MyDiv').style.display === 'block');
    if (failed) await closeDialog(page);

    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.querySelectorAll('#tableWallet tr').length === 2);
    assert.deepEqual(await shownIn(page, 'name0'), { text: ACCOUNT_SHOWN, bidi: 'isolate' }, 'the account name');
    // Renamed without a change: the page hands on the name as stored, with
    // no marks written into it (the native side answers that it exists).
    s.requests.length = 0;
    await rowAction(page, 'qianbao_button0', 'Change Name');
    await page.locator('#MyDiv').waitFor({ state: 'visible' });
    await callsSettled(page);
    const rename = s.requests.find((request) => request.name === 'doChangeAccountName');
    assert.deepEqual(rename?.args, [DEV[0].address, ACCOUNT_NAME]);
    await closeDialog(page);
    assert.equal(await host.call('doGetAccountName', DEV[0].address), ACCOUNT_NAME);

    // The transfer page shows the account's name the same way.
    await page.locator('#transfer').click();
    await page.waitForFunction((shown) => document.getElementById('transfer_input_name')?.value === shown,
        ACCOUNT_SHOWN);
    assert.equal((await shownIn(page, 'transfer_input_name')).bidi, 'isolate');
    await callsSettled(page);
    await assertNoPageErrors(s);
});

test('a name typed over its marks is stored as typed', async (t) => {
    const s = await startedPage(browser, t, {
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, ACCOUNT_NAME, DEV[0].key)).Code, 0);
        },
    });
    const { page, host } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.querySelectorAll('#tableWallet tr').length === 2);
    await page.locator('#name0').fill('plain name');
    await rowAction(page, 'qianbao_button0', 'Change Name');
    await waitForDialog(page, await s.msg(0));
    assert.equal(await host.call('doGetAccountName', DEV[0].address), 'plain name');
    await assertNoPageErrors(s);
});

test('a query that finds nothing clears the record and says so in each language', async (t) => {
    const node = await emptyNode(t);
    const s = await startedPage(browser, t, { settings: { ethAddress: node } });
    const { page, host } = s;
    const texts = {
        en: 'No transaction was found for this hash',
        'zh-CN': '未找到该哈希对应的交易',
        'zh-TW': '找不到此雜湊值對應的交易',
    };
    for (const [language, text] of Object.entries(texts)) {
        assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({ ethAddress: node, language }))).Code, 0);
        await openTool(page, 'main_query', 'querytx');
        // Whatever was shown before belongs to another hash.
        await page.evaluate(() => { document.getElementById('txinfo').value = '{"Transaction": "an earlier one"}'; });
        await page.locator('#txhash').fill('0x' + 'ab'.repeat(32));
        await page.locator('#querytx_query').click();
        await waitForDialog(page, text);
        assert.equal(await page.locator('#txinfo').inputValue(), '', language);
        await closeDialog(page);
    }
    await assertNoPageErrors(s);
});
