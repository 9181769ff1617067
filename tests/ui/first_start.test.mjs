// The first start: on a home with no account the wallet page shows a
// welcome that says what to do first and carries the node check's message,
// in the current language, instead of the start-up dialog. Once an account
// exists the wallet table and the start-up check are as before.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DOC_ADDRESS, DOC_KEY, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, openedPage, waitForDialog, waitForWelcome,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// What the page shows of the welcome, element by element.
function welcomeTexts(page) {
    return page.evaluate(() => Object.fromEntries(['qianbao_welcome_title', 'qianbao_welcome_check',
        'qianbao_welcome_account', 'qianbao_welcome_node', 'qianbao_welcome_new', 'qianbao_welcome_import',
        'qianbao_welcome_config'].map((id) => [id, document.getElementById(id).innerText])));
}

for (const language of ['en', 'zh-CN', 'zh-TW']) {
    test(`first start (${language}): the welcome with the node message, what to do first, and no dialog`, async (t) => {
        const s = await openedPage(browser, t);
        const { page, host } = s;
        if (language !== 'zh-CN') {
            // zh-CN is the language of a home without settings; the others
            // are chosen before the program starts again.
            assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({ language }))).Code, 0);
            await page.reload();
        }
        const code23 = await host.call('doGetMsg', '23');
        await waitForWelcome(page, code23);
        await callsSettled(page);
        assert.equal(await page.locator('#MyDiv').isVisible(), false, 'no dialog');
        assert.equal(await page.locator('#fade').isVisible(), false, 'no overlay');
        assert.equal(await page.locator('#tableWallet').isVisible(), false, 'no empty table');

        const labels = JSON.parse(await host.call('doGetRes', 'qianbao'));
        const main = JSON.parse(await host.call('doGetRes', 'main'));
        assert.deepEqual(await welcomeTexts(page), {
            qianbao_welcome_title: labels.qianbao_welcome_title,
            qianbao_welcome_check: code23,
            qianbao_welcome_account: labels.qianbao_welcome_account,
            qianbao_welcome_node: labels.qianbao_welcome_node,
            qianbao_welcome_new: main.main_newaccount,
            qianbao_welcome_import: main.main_importaccount,
            qianbao_welcome_config: main.main_config,
        });
        // The steps name the menu entries in the menu's own words, and the
        // node step shows the form of an address.
        for (const entry of ['main_newaccount', 'main_importaccount', 'main_config', 'system']) {
            const step = entry === 'main_config' || entry === 'system'
                ? labels.qianbao_welcome_node : labels.qianbao_welcome_account;
            assert.ok(step.includes(main[entry]), `${language}: "${main[entry]}" in "${step}"`);
        }
        assert.match(labels.qianbao_welcome_node, /http:\/\/127\.0\.0\.1:8545/);
        await assertNoPageErrors(s);
    });
}

test('the welcome is in each language its own text', async (t) => {
    const s = await openedPage(browser, t);
    const texts = new Set();
    for (const language of ['en', 'zh-CN', 'zh-TW']) {
        assert.equal(JSON.parse(await s.host.call('doConfig', JSON.stringify({ language }))).Code, 0);
        const labels = JSON.parse(await s.host.call('doGetRes', 'qianbao'));
        for (const key of ['qianbao_welcome_title', 'qianbao_welcome_account', 'qianbao_welcome_node']) {
            assert.ok(labels[key], `${language} ${key}`);
            texts.add(labels[key]);
        }
    }
    assert.equal(texts.size, 9);
    await assertNoPageErrors(s);
});

test('with a node set the welcome carries no message; its buttons open the pages its steps name', async (t) => {
    const s = await openedPage(browser, t);
    const { page, host } = s;
    assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({
        language: 'en', ethAddress: 'http://127.0.0.1:9' }))).Code, 0);
    await page.reload();
    await waitForWelcome(page, '');
    await callsSettled(page);
    assert.equal(await page.locator('#MyDiv').isVisible(), false);

    const buttons = [
        ['qianbao_welcome_new', 'newaccount', 'newaccount_create'],
        ['qianbao_welcome_config', 'config', 'config_save'],
        ['qianbao_welcome_import', 'import', 'import_import'],
    ];
    for (const [button, target, inside] of buttons) {
        await page.locator('#qianbao').click();
        await waitForWelcome(page, '');
        await page.locator(`#${button}`).click();
        await page.locator(`#${inside}`).waitFor({ state: 'visible' });
        assert.equal(await page.evaluate(() => getCurrentPage()), target);
        assert.equal(await page.evaluate(() => getCurrentMenu()), 'system');
    }

    // Once an account exists the wallet page shows its table, not the welcome.
    await page.locator('#import_kk').fill(DOC_KEY);
    await page.locator('#import_input_pass').fill(PASS);
    await page.locator('#import_input_repass').fill(PASS);
    await page.locator('#import_import').click();
    await waitForDialog(page, 'Success');
    await closeDialog(page);
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('address0') !== null);
    assert.equal(await page.locator('#address0').inputValue(), DOC_ADDRESS);
    assert.equal(await page.locator('#tableWallet').isVisible(), true);
    assert.equal(await page.locator('#qianbao_welcome_box').isVisible(), false);
    await assertNoPageErrors(s);
});

// A user who moves on before the welcome is filled (another menu item, a
// network switch) sees the page they chose and no error about the
// welcome's elements, which went with the wallet page.
test('leaving the wallet page while its welcome is being made shows no error', async (t) => {
    const s = await openedPage(browser, t);
    const { page } = s;
    for (const leave of [
        () => { changePage('system', 'about'); },
        () => { document.getElementById('main_net').value = 'Solana'; onNetChange(); },
    ]) {
        const release = s.holdCalls();
        await page.evaluate(() => { changePage('qianbao', 'qianbao'); });
        await page.evaluate(leave);
        release();
        await callsSettled(page);
        await callsSettled(page);
        const dialog = await page.locator('#MyDiv').isVisible() ? await page.locator('#dialogcontent').textContent() : '';
        assert.ok(!/null|undefined|TypeError/.test(dialog), `no page error in the dialog: ${dialog}`);
        if (dialog) await closeDialog(page);
    }
    await assertNoPageErrors(s);
});
