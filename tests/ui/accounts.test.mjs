// The wallet, account and settings pages in a real browser against the real
// native side: creating, importing, renaming, re-encrypting and exporting
// accounts, the settings page and the about page.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { DOC_ADDRESS as ADDRESS, DOC_KEY as KEY, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, pointerClick, rowAction as pickRowAction,
    startedPage, waitForDialog,
} from './harness.mjs';

let browser;
// The harness starts the host with the tests' lighter key-file cost.
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The main page started, answering in English, the start-up dialog closed.
// `calls` records the name of every native call the page makes.
async function started(t) {
    return startedPage(browser, t);
}

// Opens a page from the System drop-down and waits for its labels.
async function fromSystemMenu(page, entryId, labelledId, label) {
    await page.locator('#system').click();
    await page.locator(`#${entryId}`).click();
    await waitForText(page, labelledId, label);
}

async function waitForText(page, id, text) {
    await page.waitForFunction(([elementId, expected]) => {
        const element = document.getElementById(elementId);
        return element !== null && element.textContent === expected;
    }, [id, text]);
}

// Opens the wallet page and waits until its table holds `rows` accounts.
async function openWallet(page, rows) {
    await page.locator('#qianbao').click();
    await waitForText(page, 'qianbao_balance', 'Balance');
    await page.waitForFunction((n) => document.querySelectorAll('#tableWallet tr').length === n + 1, rows);
}

function walletRows(page) {
    return page.evaluate(() => {
        const rows = [];
        for (let i = 0; document.getElementById('address' + i); i++) {
            rows.push({
                type: document.getElementById('type' + i).value,
                address: document.getElementById('address' + i).value,
                name: document.getElementById('name' + i).value,
                balance: document.getElementById('balance' + i).value,
            });
        }
        return rows;
    });
}

function selectorOptions(page, id) {
    return page.evaluate((selectId) => Array.from(document.getElementById(selectId).options,
        (o) => ({ text: o.text, value: o.value })), id);
}

async function importThroughPage(page, { key = KEY, name = '', pass = PASS, repass = pass } = {}) {
    await fromSystemMenu(page, 'main_importaccount', 'import_import', 'Import');
    await page.locator('#import_kk').fill(key);
    await page.locator('#import_input_name').fill(name);
    await page.locator('#import_input_pass').fill(pass);
    await page.locator('#import_input_repass').fill(repass);
    await page.locator('#import_import').click();
}

// Opens row n's action menu and picks the entry with that label.
const rowAction = (page, n, label) => pickRowAction(page, `qianbao_button${n}`, label,
    { entries: ['Change Name', 'Change Password'] });

// The values of fields by id.
const values = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value), ids);

// Number of accounts the native side holds.
async function accountCount(host) {
    const text = await host.call('doGetAccounts');
    return text ? JSON.parse(text).accounts.length : 0;
}

test('create: the account appears in the wallet table and the account selector', async (t) => {
    const s = await started(t);
    const { page, calls } = s;
    assert.deepEqual(await walletRows(page), [], 'no account yet: only the header');

    await fromSystemMenu(page, 'main_newaccount', 'newaccount_create', 'Create');
    await page.locator('#name').fill('alice <b>&amp;');
    await page.locator('#pass').fill(PASS);
    await page.locator('#repass').fill(PASS + 'x');
    calls.length = 0;
    await page.locator('#newaccount_create').click();
    await waitForDialog(page, await s.msg(30));
    assert.ok(!calls.includes('doNewAccount'), `calls: ${calls}`);
    await closeDialog(page);

    assert.deepEqual(await values(page, ['pass', 'repass']), [PASS, PASS + 'x'], 'no call: the fields are kept');
    await page.locator('#repass').fill(PASS);
    await page.locator('#newaccount_create').click();
    await waitForDialog(page, 'Success');
    await page.waitForFunction(() => document.getElementById('add').options.length === 1);
    assert.deepEqual(await values(page, ['pass', 'repass', 'name']), ['', '', 'alice <b>&amp;'],
        'the passwords are emptied once used');
    await closeDialog(page);

    await openWallet(page, 1);
    const rows = await walletRows(page);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].type, 'eth');
    assert.match(rows[0].address, /^0x[0-9a-fA-F]{40}$/);
    // The name is data: shown as typed, never read as markup.
    assert.equal(rows[0].name, 'alice <b>&amp;');
    assert.equal(await page.locator('#tableWallet b').count(), 0);
    assert.equal(rows[0].balance, '', 'no node: no balance');
    // The selector shows the name beside the address; its value is the address.
    assert.deepEqual(await selectorOptions(page, 'add'),
        [{ text: `alice <b>&amp; \u2014 ${rows[0].address}`, value: rows[0].address }]);
    await assertNoPageErrors(s);
});

test('create: a double click makes one account, the button waiting for the answer', async (t) => {
    const s = await started(t);
    const { page, host, calls } = s;
    await fromSystemMenu(page, 'main_newaccount', 'newaccount_create', 'Create');
    await page.locator('#name').fill('once');
    await page.locator('#pass').fill(PASS);
    await page.locator('#repass').fill(PASS);
    calls.length = 0;
    await page.locator('#newaccount_create').dblclick();
    await waitForDialog(page, 'Success');
    await callsSettled(page);
    assert.equal(await accountCount(host), 1);
    assert.deepEqual(calls.filter((name) => name === 'doNewAccount'), ['doNewAccount']);
    assert.equal(await page.locator('#newaccount_create').isEnabled(), true, 'usable again after the answer');
    await closeDialog(page);

    // While the call is under way the button is disabled and a click on it
    // does nothing; the answer makes it usable again.
    await page.locator('#name').fill('second');
    await page.locator('#pass').fill(PASS);
    await page.locator('#repass').fill(PASS);
    const release = s.holdCalls();
    calls.length = 0;
    await page.locator('#newaccount_create').click();
    await page.waitForFunction(() => document.getElementById('newaccount_create').disabled);
    await pointerClick(page, page.locator('#newaccount_create'));
    release();
    await waitForDialog(page, 'Success');
    await callsSettled(page);
    assert.deepEqual(calls.filter((name) => name === 'doNewAccount'), ['doNewAccount']);
    assert.equal(await accountCount(host), 2);
    assert.equal(await page.locator('#newaccount_create').isEnabled(), true);
    await assertNoPageErrors(s);
});

test('import: the key field is a password field with a show toggle, hidden again after the call', async (t) => {
    const s = await started(t);
    const { page } = s;
    await fromSystemMenu(page, 'main_importaccount', 'import_import', 'Import');
    const key = page.locator('#import_kk');
    assert.equal(await key.getAttribute('type'), 'password');
    await key.fill(KEY);
    await page.locator('#import_kk_show').click();
    assert.equal(await key.getAttribute('type'), 'text', 'shown');
    assert.equal(await page.locator('#import_kk_show').getAttribute('aria-pressed'), 'true');
    assert.equal(await key.inputValue(), KEY, 'the toggle keeps the text');
    await page.locator('#import_kk_show').click();
    assert.equal(await key.getAttribute('type'), 'password', 'hidden again');

    // A refused import (the key is not hexadecimal) empties the fields and
    // hides the key again.
    await page.locator('#import_kk_show').click();
    await key.fill('zz' + KEY.slice(2));
    await page.locator('#import_input_pass').fill(PASS);
    await page.locator('#import_input_repass').fill(PASS);
    await page.locator('#import_import').click();
    await page.waitForFunction(() => document.getElementById('MyDiv').style.display === 'block');
    await callsSettled(page);
    assert.deepEqual(await values(page, ['import_kk', 'import_input_pass', 'import_input_repass']), ['', '', '']);
    assert.equal(await key.getAttribute('type'), 'password');
    assert.equal(await page.locator('#import_kk_show').getAttribute('aria-pressed'), 'false');
    assert.equal(await accountCount(s.host), 0);
    await assertNoPageErrors(s);
});

test('import: empty repeated password is code 29, mismatch 30, then the key is imported', async (t) => {
    const s = await started(t);
    const { page, host, calls } = s;

    calls.length = 0;
    await importThroughPage(page, { name: 'doc', pass: PASS, repass: '' });
    await waitForDialog(page, await s.msg(29));
    await closeDialog(page);
    await page.locator('#import_input_pass').fill('');
    await page.locator('#import_input_repass').fill(PASS);
    await page.locator('#import_import').click();
    await waitForDialog(page, await s.msg(29));
    await closeDialog(page);
    await page.locator('#import_input_pass').fill(PASS + 'x');
    await page.locator('#import_import').click();
    await waitForDialog(page, await s.msg(30));
    assert.ok(!calls.includes('doImportAccount'), `calls: ${calls}`);
    await closeDialog(page);

    await page.locator('#import_input_pass').fill(PASS);
    await page.locator('#import_import').click();
    await waitForDialog(page, 'Success');
    await page.waitForFunction(() => document.getElementById('add').options.length === 1);
    assert.equal(await page.locator('#add').inputValue(), ADDRESS);
    // The key and both passwords are gone from the page once used; the name stays.
    assert.deepEqual(await values(page, ['import_kk', 'import_input_pass', 'import_input_repass', 'import_input_name']),
        ['', '', '', 'doc']);
    await closeDialog(page);

    // The native answer is shown as it comes: a held key is code 35.
    await page.locator('#import_kk').fill(KEY);
    await page.locator('#import_input_pass').fill(PASS);
    await page.locator('#import_input_repass').fill(PASS);
    await page.locator('#import_import').click();
    await waitForDialog(page, await s.msg(35));
    assert.deepEqual(await values(page, ['import_kk', 'import_input_pass', 'import_input_repass']), ['', '', ''],
        'emptied after a refused import too');
    assert.equal(await host.call('doGetAccountName', ADDRESS), 'doc');
    await assertNoPageErrors(s);
});

test('rename through the row menu; the same name again is code 6', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'before', KEY)).Code, 0);
    await openWallet(page, 1);
    assert.equal((await walletRows(page))[0].name, 'before');

    await page.locator('#name0').fill('after');
    await rowAction(page, 0, 'Change Name');
    await waitForDialog(page, 'Success');
    assert.equal(await host.call('doGetAccountName', ADDRESS), 'after');
    await closeDialog(page);

    await rowAction(page, 0, 'Change Name');
    await waitForDialog(page, await s.msg(6));
    assert.equal(await host.call('doGetAccountName', ADDRESS), 'after');
    await assertNoPageErrors(s);
});

test('change password: weak passwords are refused with 39 before any call, then the key is re-encrypted', async (t) => {
    const s = await started(t);
    const { page, host, calls } = s;
    assert.equal(JSON.parse(await host.call('doImportAccount', 'old-pass1', 'acct', KEY)).Code, 0);
    await openWallet(page, 1);
    await rowAction(page, 0, 'Change Password');
    await waitForText(page, 'changepass_change', 'Change');
    await page.waitForFunction(() => !!document.getElementById('changepass_input_address')?.value);
    assert.equal(await page.locator('#changepass_input_type').inputValue(), 'eth');
    assert.equal(await page.locator('#changepass_input_address').inputValue(), ADDRESS);
    assert.equal(await page.locator('#changepass_input_name').inputValue(), 'acct');
    assert.equal(await page.locator('#changepass_old').textContent(), 'Old Password');

    const code39 = await s.msg(39);
    calls.length = 0;
    await page.locator('#changepass_input_old').fill('old-pass1');
    for (const weak of ['null', '1234567', '']) {
        await page.locator('#changepass_input_new').fill(weak);
        await page.locator('#changepass_input_confirm').fill(weak);
        await page.locator('#changepass_change').click();
        await waitForDialog(page, code39);
        await closeDialog(page);
    }
    await page.locator('#changepass_input_new').fill('new-pass1');
    await page.locator('#changepass_input_confirm').fill('new-pass2');
    await page.locator('#changepass_change').click();
    await waitForDialog(page, await s.msg(30));
    await closeDialog(page);
    assert.ok(!calls.includes('doChangeAccountPass'), `calls: ${calls}`);

    // The old password is the native side's to judge.
    await page.locator('#changepass_input_old').fill('wrong-pass');
    await page.locator('#changepass_input_confirm').fill('new-pass1');
    await page.locator('#changepass_change').click();
    await waitForDialog(page, 'Failed:could not decrypt key with given password');
    const secrets = ['changepass_input_old', 'changepass_input_new', 'changepass_input_confirm'];
    assert.deepEqual(await values(page, secrets), ['', '', ''], 'emptied after a refusal');
    await closeDialog(page);

    await page.locator('#changepass_input_old').fill('old-pass1');
    await page.locator('#changepass_input_new').fill('new-pass1');
    await page.locator('#changepass_input_confirm').fill('new-pass1');
    await page.locator('#changepass_change').dblclick();
    await waitForDialog(page, 'Success');
    await callsSettled(page);
    assert.deepEqual(await values(page, secrets), ['', '', ''], 'emptied after the change');
    assert.equal(calls.filter((name) => name === 'doChangeAccountPass').length, 2, 'the double click changed once');
    assert.equal(JSON.parse(await host.call('doExportAccount', ADDRESS, 'new-pass1')).Code, 0);
    await assertNoPageErrors(s);
});

test('export: the selected account is written to the export folder', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'acct', KEY)).Code, 0);
    await fromSystemMenu(page, 'main_exportaccount', 'export_export', 'Export');
    await page.waitForFunction(() => document.getElementById('export_select_acc').options.length > 0);
    assert.deepEqual(await selectorOptions(page, 'export_select_acc'), [{ text: `acct \u2014 ${ADDRESS}`, value: ADDRESS }],
        'the name beside the address');
    const file = path.join(host.home, '.mistrova', 'export', ADDRESS);

    await page.locator('#export_input_pass').fill('not-the-password');
    await page.locator('#export_export').click();
    await waitForDialog(page, 'Failed:could not decrypt key with given password');
    assert.equal(existsSync(file), false);
    assert.equal(await page.locator('#export_input_pass').inputValue(), '', 'emptied after a refusal');
    await closeDialog(page);

    await page.locator('#export_input_pass').fill(PASS);
    s.calls.length = 0;
    await page.locator('#export_export').dblclick();
    await waitForDialog(page, 'Success');
    await callsSettled(page);
    assert.deepEqual(s.calls.filter((name) => name === 'doExportAccount'), ['doExportAccount']);
    assert.equal(await page.locator('#export_input_pass').inputValue(), '', 'emptied after the export');
    assert.equal(readFileSync(file, 'utf8'), KEY);
    assert.equal(statSync(file).mode & 0o777, 0o600);
    await assertNoPageErrors(s);
});

test('settings: all six keys are saved, and a new language relabels the next page', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({
        ethAddress: 'http://127.0.0.1:1', contractDir: '/tmp/contracts', language: 'en',
    }))).Code, 0);

    await fromSystemMenu(page, 'main_config', 'config_save', 'Save');
    await page.waitForFunction(() => !!document.getElementById('config_input_contractDir')?.value);
    assert.equal(await page.locator('#config_input_eth_address').inputValue(), 'http://127.0.0.1:1');
    assert.equal(await page.locator('#config_input_contractDir').inputValue(), '/tmp/contracts');
    assert.equal(await page.locator('#config_select_language').inputValue(), 'en');
    assert.deepEqual((await selectorOptions(page, 'config_select_language')).map((o) => o.text),
        ['中文简体', '中文繁體', 'English']);

    await page.locator('#config_input_eth_address').fill('');
    await page.locator('#config_input_pol_address').fill('http://polygon.invalid');
    await page.locator('#config_input_sol_address').fill('http://solana.invalid');
    await page.locator('#config_input_phrs_address').fill('http://pharos.invalid');
    await page.locator('#config_input_contractDir').fill('/tmp/other');
    await page.locator('#config_select_language').selectOption('zh-TW');
    await page.locator('#config_save').click();
    await page.waitForFunction(() => document.getElementById('MyDiv').style.display === 'block');
    const success = [await host.call('doGetMsg', '0'), 'Success'];
    assert.ok(success.includes(await page.locator('#dialogcontent').textContent()));
    await closeDialog(page);

    assert.deepEqual(JSON.parse(await host.call('doGetConfig', '')), {
        ethAddress: '',
        polAddress: 'http://polygon.invalid',
        solAddress: 'http://solana.invalid',
        phrsAddress: 'http://pharos.invalid',
        contractDir: '/tmp/other',
        language: 'zh-TW',
    });

    // The next page opened speaks the new language.
    await fromSystemMenu(page, 'main_newaccount', 'newaccount_create', '建立');
    assert.equal(await page.locator('#newaccount_reacc').textContent(), '再次輸入密碼');
    await assertNoPageErrors(s);
});

test('about: the page shows its text in the current language', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const expected = JSON.parse(await host.call('doGetRes', 'about')).about_about;
    assert.match(expected, /Mistrova/);
    await page.locator('#system').click();
    await page.locator('#main_about').click();
    await waitForText(page, 'about_about', expected);
    assert.equal(await page.locator('#about_about').evaluate((e) => getComputedStyle(e).fontSize), '20px');
    await assertNoPageErrors(s);
});
