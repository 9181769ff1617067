// The import page takes a private key as people paste it: white space around
// it and, on the Ethereum family, one "0x"/"0X" in front are taken off, and
// the key itself reaches the native side unchanged. Any other form is refused
// on the page with a sentence in the current language; the key is never
// shown, never logged and never sent then.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { DOC_ADDRESS, DOC_KEY, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, SOURCE_DIR, startedPage, waitForDialog,
} from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const web3 = peers('@solana/web3.js');
const bs58 = peers('bs58').default ?? peers('bs58');

// A fixed Solana key (seed || public key, Base58) and its address.
const SOL_PAIR = web3.Keypair.fromSeed(new Uint8Array(32).fill(7));
const SOL_KEY = bs58.encode(SOL_PAIR.secretKey);
const SOL_ADDRESS = SOL_PAIR.publicKey.toBase58();

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function openImport(page) {
    await page.evaluate(() => changePage('system', 'import'));
    await page.locator('#import_import').waitFor({ state: 'visible' });
    await page.waitForFunction(() => gGetRes('import_badkey_eth') !== '');
}

async function importKey(page, key) {
    await page.locator('#import_kk').fill(key);
    await page.locator('#import_input_name').fill('pasted');
    await page.locator('#import_input_pass').fill(PASS);
    await page.locator('#import_input_repass').fill(PASS);
    await page.locator('#import_import').click();
}

// The key texts the page handed to doImportAccount.
const keysSent = (requests) => requests.filter((r) => r.name === 'doImportAccount').map((r) => r.args[2]);

// Nothing the page sent but the import itself carries the key, and the
// page shows it nowhere but in the key field.
async function assertKeyKept(s, key) {
    for (const request of s.requests.filter((r) => r.name !== 'doImportAccount')) {
        assert.ok(!JSON.stringify(request.args).includes(key), `${request.name} carried the key`);
    }
    assert.ok(!(await s.page.locator('body').innerText()).includes(key), 'the key is not shown');
}

const ETH_ACCEPTED = [
    { what: 'a 0x prefix', typed: `0x${DOC_KEY}` },
    { what: 'an upper-case 0X prefix', typed: `0X${DOC_KEY}` },
    { what: 'a trailing space', typed: `${DOC_KEY} ` },
    { what: 'a trailing line break', typed: `${DOC_KEY}\n` },
    { what: 'white space all around and 0x', typed: `\r\n\t 0x${DOC_KEY} \r\n` },
];

test('Ethereum family: one 0x and white space around the key are taken off; the key goes on unchanged', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host, requests } = s;
    await openImport(page);
    const held = await s.msg(35);
    for (const [i, c] of ETH_ACCEPTED.entries()) {
        requests.length = 0;
        await importKey(page, c.typed);
        // The first import stores the key; each later one finds it held,
        // which shows that the same key arrived.
        await waitForDialog(page, i === 0 ? 'Success' : held);
        assert.deepEqual(keysSent(requests), [DOC_KEY], c.what);
        assert.equal(await page.locator('#import_kk').inputValue(), '', `${c.what}: the key field is emptied`);
        await assertKeyKept(s, DOC_KEY);
        await closeDialog(page);
    }
    const accounts = JSON.parse(await host.call('doGetAccounts')).accounts;
    assert.deepEqual(accounts.map((a) => a.address), [DOC_ADDRESS]);
    await assertNoPageErrors(s);
});

const ETH_REFUSED = [
    { what: 'two prefixes', typed: `0x0x${DOC_KEY}` },
    { what: '0x inside the key', typed: `${DOC_KEY.slice(0, 20)}0x${DOC_KEY.slice(20)}` },
    { what: 'a space inside the key', typed: `${DOC_KEY.slice(0, 32)} ${DOC_KEY.slice(32)}` },
    { what: 'a line break inside the key', typed: `${DOC_KEY.slice(0, 32)}\n${DOC_KEY.slice(32)}` },
    { what: 'a 0x with a space after it', typed: `0x ${DOC_KEY}` },
    { what: 'a letter that is no digit', typed: `${DOC_KEY.slice(0, 63)}g` },
    { what: 'an odd number of digits', typed: DOC_KEY.slice(1) },
    { what: 'the prefix alone', typed: '0x' },
    { what: 'white space alone', typed: ' \n ' },
    { what: 'Base58 text', typed: SOL_KEY },
];

for (const language of ['en', 'zh-CN', 'zh-TW']) {
    test(`Ethereum family (${language}): any other form is refused on the page with its sentence`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page, host, requests } = s;
        const sentence = JSON.parse(await host.call('doGetRes', 'import')).import_badkey_eth;
        assert.ok(sentence && sentence.includes('0x'), sentence);
        await openImport(page);
        for (const c of ETH_REFUSED) {
            requests.length = 0;
            await importKey(page, c.typed);
            await waitForDialog(page, sentence);
            await callsSettled(page);
            assert.deepEqual(keysSent(requests), [], `${c.what}: nothing is sent`);
            assert.equal(await page.locator('#import_kk').inputValue(), '', `${c.what}: the key field is emptied`);
            assert.equal(await page.locator('#import_kk').getAttribute('type'), 'password');
            if (c.typed.trim().length > 8) await assertKeyKept(s, c.typed.trim());
            await closeDialog(page);
        }
        assert.equal(await host.call('doGetAccounts'), '', 'no account was made');
        await assertNoPageErrors(s);
    });
}

test('Solana: white space around the key is taken off, a 0x is refused with the Solana sentence', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host, requests } = s;
    await page.locator('#main_net').selectOption('Solana');
    await page.waitForFunction(() => document.getElementById('MyDiv').style.display === 'block');
    await closeDialog(page);
    await openImport(page);
    const sentence = JSON.parse(await host.call('doGetRes', 'import')).import_badkey_sol;
    assert.ok(sentence, 'the Solana sentence');
    assert.notEqual(sentence, JSON.parse(await host.call('doGetRes', 'import')).import_badkey_eth);

    for (const typed of [`0x${SOL_KEY}`, `${SOL_KEY.slice(0, 40)} ${SOL_KEY.slice(40)}`, `${SOL_KEY}0`]) {
        requests.length = 0;
        await importKey(page, typed);
        await waitForDialog(page, sentence);
        await callsSettled(page);
        assert.deepEqual(keysSent(requests), [], typed);
        await assertKeyKept(s, SOL_KEY);
        await closeDialog(page);
    }

    requests.length = 0;
    await importKey(page, `  ${SOL_KEY}\r\n`);
    await waitForDialog(page, 'Success');
    assert.deepEqual(keysSent(requests), [SOL_KEY]);
    await assertKeyKept(s, SOL_KEY);
    const accounts = JSON.parse(await host.call('doGetAccounts')).accounts;
    assert.deepEqual(accounts.map((a) => a.address), [SOL_ADDRESS]);
    await assertNoPageErrors(s);
});

// The address (or the seed alone) pasted in place of the key is Base58 of
// 32 bytes: the native side refuses it in its own words, and the page's
// sentence about a whole key stands above them, in each language.
for (const language of ['en', 'zh-CN', 'zh-TW']) {
    test(`Solana (${language}): a key of 32 bytes is refused with the sentence above the native text`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page, host, requests } = s;
        await page.locator('#main_net').selectOption('Solana');
        await page.waitForFunction(() => document.getElementById('MyDiv').style.display === 'block');
        // The wallet page the switch opens has made its calls before the
        // import page is opened (which closes any dialog they showed).
        await callsSettled(page);
        await openImport(page);
        await callsSettled(page);
        assert.equal(await page.locator('#MyDiv').isVisible(), false, await page.locator('#dialogcontent').textContent());
        const sentence = JSON.parse(await host.call('doGetRes', 'import')).import_shortkey_sol;
        assert.ok(sentence, 'the sentence');
        const seed = bs58.encode(SOL_PAIR.secretKey.slice(0, 32));
        for (const typed of [SOL_ADDRESS, seed]) {
            requests.length = 0;
            await importKey(page, typed);
            await waitForDialog(page, `${await s.msg(1)}:invalid private key size, expected 64, got 32`);
            await page.waitForFunction((expected) => {
                const hint = document.getElementById('dialoghint');
                return !hint.hidden && hint.textContent === expected;
            }, sentence);
            assert.deepEqual(keysSent(requests), [typed]);
            await closeDialog(page);
        }
        assert.equal(await host.call('doGetAccounts'), '', 'no account was made');
        await assertNoPageErrors(s);
    });
}
