// The import page's recovery phrase form: a phrase typed with wide spaces
// makes the accounts a standard library derives from it, and every secret
// field is emptied; a phrase with a wrong word is refused naming its
// position, and nothing is made. The phrase travels only in its own call.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PASS } from '../interop/fixtures.mjs';
import { assertNoPageErrors, closeDialog, launchBrowser, SOURCE_DIR, startedPage, waitForDialog } from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const { HDNodeWallet } = peers('ethers');

const PHRASE = 'legal winner thank year wave sausage worth useful legal winner thank yellow';
const SECRET_FIELDS = ['#import_phrase_text', '#import_phrase_passphrase', '#import_phrase_input_pass',
    '#import_phrase_input_repass'];

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function openImport(page) {
    await page.evaluate(() => changePage('system', 'import'));
    await page.locator('#import_phrase_import').waitFor({ state: 'visible' });
    await page.waitForFunction(() => gGetRes('import_phrase_import') !== '');
}

async function importPhrase(page, phrase, passphrase) {
    await page.locator('#import_phrase_text').fill(phrase);
    await page.locator('#import_phrase_passphrase').fill(passphrase);
    await page.locator('#import_phrase_input_name').fill('from phrase');
    await page.locator('#import_phrase_input_pass').fill(PASS);
    await page.locator('#import_phrase_input_repass').fill(PASS);
    await page.locator('#import_phrase_import').click();
}

async function assertPhraseKept(s, phrase) {
    for (const request of s.requests.filter((r) => r.name !== 'doImportPhrase')) {
        assert.ok(!JSON.stringify(request.args).includes(phrase.split(' ')[0]), `${request.name} carried the phrase`);
    }
    for (const field of SECRET_FIELDS) assert.equal(await s.page.locator(field).inputValue(), '', `${field} emptied`);
}

test('a phrase typed with wide spaces makes the standard accounts, and its fields are emptied', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host } = s;
    await openImport(page);
    const typed = PHRASE.replaceAll(' ', '\u3000');
    await importPhrase(page, typed, 'TREZOR');
    const eth = HDNodeWallet.fromPhrase(PHRASE, 'TREZOR', "m/44'/60'/0'/0/0").address;
    const shown = await page.waitForFunction(() => {
        const box = document.getElementById('MyDiv');
        return box && box.style.display === 'block' && document.getElementById('dialogcontent').textContent;
    });
    const record = JSON.parse(await shown.jsonValue());
    assert.equal(record.eth, eth);
    assert.deepEqual(s.requests.filter((r) => r.name === 'doImportPhrase').map((r) => r.args.slice(0, 2)),
        [[typed, 'TREZOR']]);
    await assertPhraseKept(s, PHRASE);
    await closeDialog(page);
    const accounts = JSON.parse(await host.call('doGetAccounts')).accounts;
    assert.deepEqual(accounts.map((a) => [a.address, a.name]), [[eth, 'from phrase']]);
    await assertNoPageErrors(s);
});

test('a phrase with a wrong word is refused naming its position, and nothing is made', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host } = s;
    await openImport(page);
    const words = PHRASE.split(' ');
    words[4] = 'wavy';
    await importPhrase(page, words.join(' '), '');
    await waitForDialog(page, `${await s.msg(70)}:5`);
    await assertPhraseKept(s, PHRASE);
    await closeDialog(page);
    assert.equal(await host.call('doGetAccounts'), '', 'no account was made');
    await assertNoPageErrors(s);
});

test('the wallet page adds the next account of the stored phrase; a wrong password adds none', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host } = s;
    assert.equal(JSON.parse(await host.call('doImportPhrase', PHRASE, '', PASS, 'p')).Code, 0);
    const derived = (i) => HDNodeWallet.fromPhrase(PHRASE, '', `m/44'/60'/0'/0/${i}`).address;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('address0') !== null);
    const addressesShown = () => page.evaluate(() => Array.from(document.querySelectorAll('#tableWallet input[id^="address"]'),
        (field) => field.value));

    // A wrong password: the key store's refusal, nothing made, the field emptied.
    await page.locator('#qianbao_phrase_name').fill('second');
    await page.locator('#qianbao_phrase_pass').fill('not-the-password');
    await page.locator('#qianbao_phrase_add').click();
    await page.waitForFunction(() => document.getElementById('MyDiv').style.display === 'block');
    await closeDialog(page);
    assert.equal(await page.locator('#qianbao_phrase_pass').inputValue(), '');
    assert.equal(JSON.parse(await host.call('doGetAccounts')).accounts.length, 1, 'the phrase\'s first account only');

    // The right one: index 1 of the Ethereum path, listed under its name.
    await page.locator('#qianbao_phrase_pass').fill(PASS);
    await page.locator('#qianbao_phrase_add').click();
    await waitForDialog(page, derived(1));
    await closeDialog(page);
    await page.waitForFunction((want) => Array.from(document.querySelectorAll('#tableWallet input[id^="address"]'),
        (field) => field.value).includes(want), derived(1));
    assert.ok((await addressesShown()).includes(derived(0)));
    const accounts = JSON.parse(await host.call('doGetAccounts')).accounts;
    assert.equal(accounts.find((a) => a.address === derived(1))?.name, 'second');
    assert.equal(await page.locator('#qianbao_phrase_pass').inputValue(), '');
    await assertNoPageErrors(s);
});
