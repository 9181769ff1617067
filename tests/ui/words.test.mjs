// What the pages say, in each of the three languages, against the real
// native side: a sentence in the user's language above the failures met
// most (the native text kept below it word for word), the labels following
// a language change at once, and the small texts that used to say the
// wrong thing.
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { after, before, test } from 'node:test';

import { DEV, DOC_ADDRESS, DOC_KEY, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, dialogText, launchBrowser, openFromMenu,
    rowAction, startedPage, waitForDialog,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const LANGUAGES = ['en', 'zh-CN', 'zh-TW'];

// The label table of a page in the host's current language.
async function labelsOf(host, page) {
    return JSON.parse(await host.call('doGetRes', page));
}

// The sentence above the dialog's text once it has come ('' when none is
// shown after every call so far has been answered).
async function hintOf(page) {
    await callsSettled(page);
    return page.evaluate(() => {
        const hint = document.getElementById('dialoghint');
        return hint.hidden ? '' : hint.textContent;
    });
}

async function waitForHint(page, text) {
    await page.waitForFunction((expected) => {
        const hint = document.getElementById('dialoghint');
        return !hint.hidden && hint.textContent === expected;
    }, text);
}

// A loopback port nothing listens on: taken from the system, then let go.
function closedPort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

const importKey = (key, name = '') => async (host) => {
    assert.equal(JSON.parse(await host.call('doImportAccount', PASS, name, key)).Code, 0);
};

// ---- sentences above recognised failures -------------------------------------

for (const language of LANGUAGES) {
    test(`${language}: a wrong password is explained above the key store's own text`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language }, prepare: importKey(DOC_KEY) });
        const { page, host } = s;
        await openFromMenu(page, 'system', 'main_exportaccount', 'export');
        await page.locator('#export_input_pass').fill('not-the-password');
        await page.locator('#export_export').click();
        await waitForDialog(page, `${await s.msg(1)}:could not decrypt key with given password`);
        await waitForHint(page, (await labelsOf(host, 'main')).main_hint_password);
        await assertNoPageErrors(s);
    });

    test(`${language}: a private key that is not 64 hexadecimal digits is explained`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page, host } = s;
        const hint = (await labelsOf(host, 'main')).main_hint_privatekey;
        // Forms the page passes on (it takes one 0x off and refuses what is
        // not hexadecimal pairs itself) and the native side refuses: too many
        // digits (behind the prefix too) and the zero key.
        const cases = [`0x${DOC_KEY}00`, `${DOC_KEY}00`, '0'.repeat(64)];
        await openFromMenu(page, 'system', 'main_importaccount', 'import');
        for (const key of cases) {
            await page.locator('#import_kk').fill(key);
            await page.locator('#import_input_pass').fill(PASS);
            await page.locator('#import_input_repass').fill(PASS);
            await page.locator('#import_import').click();
            await dialogStartingWith(page, `${await s.msg(7)}:`);
            await waitForHint(page, hint);
            await closeDialog(page);
        }
        assert.equal(await host.call('doGetAccounts'), '', 'nothing was imported');
        await assertNoPageErrors(s);
    });

    test(`${language}: a node that cannot be reached names the setting to fill`, async (t) => {
        const url = `http://127.0.0.1:${await closedPort()}`;
        const s = await startedPage(browser, t, { settings: { language, ethAddress: url } });
        const { page, host } = s;
        const setting = (await labelsOf(host, 'config')).config_eth_address;
        await openFromMenu(page, 'tools', 'main_query', 'querytx');
        await page.locator('#txhash').fill(`0x${'ab'.repeat(32)}`);
        await page.locator('#querytx_query').click();
        const shown = await dialogText(page);
        assert.ok(shown.includes(`Post "${url}"`), `the transport's own text stays: ${shown}`);
        const hint = (await labelsOf(host, 'main')).main_hint_node.replace('%s', setting);
        await waitForHint(page, hint);
        assert.ok(hint.includes(setting) && !hint.includes('%s'), hint);
        await assertNoPageErrors(s);
    });

    test(`${language}: a name another account has is explained`, async (t) => {
        const s = await startedPage(browser, t, {
            settings: { language },
            async prepare(host) {
                await importKey(DOC_KEY, 'first')(host);
                await importKey(DEV[0].key, 'second')(host);
            },
        });
        const { page, host } = s;
        await openFromMenu(page, 'qianbao', null, 'qianbao');
        await page.waitForFunction(() => document.getElementById('name1')?.value === 'second');
        await page.locator('#name1').fill('first');
        await rowAction(page, 'qianbao_button1', (await labelsOf(host, 'qianbao')).qianbao_changebutton);
        await waitForDialog(page, await s.msg(6));
        await waitForHint(page, (await labelsOf(host, 'main')).main_hint_name);
        await assertNoPageErrors(s);
    });

    test(`${language}: a signature of another text says it does not match the address`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language }, prepare: importKey(DOC_KEY) });
        const { page, host } = s;
        // The account selector is filled through the wallet page.
        await openFromMenu(page, 'qianbao', null, 'qianbao');
        await page.waitForFunction((address) => document.getElementById('add').value === address, DOC_ADDRESS);
        await openFromMenu(page, 'tools', 'main_sign', 'signature');
        await page.locator('#info').fill('pay 1 coin');
        await page.locator('#sigAss').fill(PASS);
        await page.locator('#signature_sign').click();
        await page.waitForFunction(() => document.getElementById('infosign')?.value.length === 130);

        // Its own signature checks out, with no sentence above.
        await page.locator('#signature_verify').click();
        await waitForDialog(page, await s.msg(0));
        assert.equal(await hintOf(page), '');
        await closeDialog(page);

        // The same signature of a changed text is not this address's.
        await page.locator('#info').fill('pay 100 coins');
        await page.locator('#signature_verify').click();
        await waitForDialog(page, await s.msg(1));
        await waitForHint(page, (await labelsOf(host, 'signature')).signature_mismatch);
        await closeDialog(page);

        // A signature that cannot be read at all keeps its reason, without
        // the sentence about the address.
        await page.locator('#infosign').fill('0x12');
        await page.locator('#signature_verify').click();
        const unreadable = await dialogText(page);
        assert.ok(unreadable.startsWith(`${await s.msg(1)}:`), unreadable);
        assert.equal(await hintOf(page), '');
        await assertNoPageErrors(s);
    });
}

test('a sentence that comes after the dialog has moved on is not shown over the next text', async (t) => {
    const s = await startedPage(browser, t, { prepare: importKey(DOC_KEY) });
    const { page } = s;
    const release = s.holdCalls();
    // The node sentence needs native calls (the labels of the main and the
    // settings page); while they are held, the dialog is given another text.
    await page.evaluate(() => MYDIALOG.ShowDiv('Failed:Post "http://127.0.0.1:1": Couldn\'t connect to server'));
    await page.evaluate(() => MYDIALOG.ShowDiv('Success'));
    release();
    await waitForDialog(page, 'Success');
    assert.equal(await hintOf(page), '');
    await assertNoPageErrors(s);
});

// ---- the language changes at once --------------------------------------------

const SWITCHES = [['en', 'zh-CN'], ['zh-CN', 'zh-TW'], ['zh-TW', 'en']];

for (const [from, to] of SWITCHES) {
    test(`saving the language ${to} (from ${from}) relabels the menus, the dialog and the page at once`, async (t) => {
        // With an account, so that the start shows the node check's dialog
        // (a home without one shows the welcome instead).
        const s = await startedPage(browser, t, { settings: { language: from }, prepare: importKey(DOC_KEY) });
        const { page, host } = s;
        // The window started afresh on the first language (the harness sets
        // it after the start), so that the shell shows it.
        await page.reload();
        await waitForDialog(page, await s.msg(23));
        await closeDialog(page);
        const before = await labelsOf(host, 'main');
        await page.waitForFunction((text) => document.getElementById('qianbao').textContent === text, before.qianbao);

        await openFromMenu(page, 'system', 'main_config', 'config');
        await page.locator('#config_select_language').selectOption(to);
        await page.locator('#config_save').click();
        await dialogText(page);
        const main = await labelsOf(host, 'main');
        const config = await labelsOf(host, 'config');
        assert.notEqual(main.qianbao, before.qianbao, 'the languages differ');

        const shown = (ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).textContent), ids);
        const ids = ['qianbao', 'contractasset', 'transfer', 'dataspace', 'tools', 'system',
            'main_close', 'main_deploy', 'main_config', 'main_copy'];
        await page.waitForFunction(([id, text]) => document.getElementById(id).textContent === text,
            ['qianbao', main.qianbao]);
        // The shown page reads its own labels after the main ones.
        await callsSettled(page);
        assert.deepEqual(await shown(ids), ids.map((id) => main[id]));
        assert.deepEqual(await shown(['config_save', 'config_language']), [config.config_save, config.config_language]);

        // The confirmation dialog's buttons speak the new language too.
        await page.evaluate(() => { MYDIALOG.ShowConfirmDiv('?'); });
        await page.locator('#dialogcontent button').first().waitFor({ state: 'visible' });
        assert.deepEqual(await page.locator('#dialogcontent button').allTextContents(), [main.main_ok, main.main_cancel]);
        await assertNoPageErrors(s);
    });
}

// The invoke and query pages are kept while other pages are shown, with what
// was typed and chosen on them; shown again after a language change, they
// speak the new language and keep their state.
for (const [from, to] of SWITCHES) {
    test(`the kept pages speak ${to} (from ${from}) when shown again, and keep what was chosen`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language: from } });
        const { page, host } = s;
        const hash = `0x${'ab'.repeat(32)}`;
        await openFromMenu(page, 'tools', 'main_invoke', 'invokecontract');
        // No contract folder is set: the page says so (code 28) and offers
        // the built-in ABIs.
        await waitForDialog(page, await s.msg(28));
        await closeDialog(page);
        await page.locator('#abiFile').selectOption('ERC20');
        await callsSettled(page);
        const index = await page.evaluate(() => Array.from(document.getElementById('contractFunc').options)
            .findIndex((o) => o.text === 'balanceOf'));
        await page.locator('#contractFunc').selectOption({ index });
        await page.locator('#caddress').fill(DEV[1].address);
        const fromInvoke = await labelsOf(host, 'invokecontract');
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), fromInvoke.invokecontract_query);
        await openFromMenu(page, 'tools', 'main_query', 'querytx');
        await page.locator('#txhash').fill(hash);

        await openFromMenu(page, 'system', 'main_config', 'config');
        await page.locator('#config_select_language').selectOption(to);
        await page.locator('#config_save').click();
        await dialogText(page);
        await closeDialog(page);
        const invoke = await labelsOf(host, 'invokecontract');
        const query = await labelsOf(host, 'querytx');
        assert.notEqual(invoke.invokecontract_contractaddress, fromInvoke.invokecontract_contractaddress);

        const shown = (ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).textContent), ids);
        await openFromMenu(page, 'tools', 'main_invoke', 'invokecontract');
        const labelled = ['invokecontract_contractaddress', 'invokecontract_contractabi', 'invokecontract_load',
            'invokecontract_function', 'invokecontract_inputparameter', 'invokecontract_return'];
        assert.deepEqual(await shown(labelled), labelled.map((id) => invoke[id]));
        // A read function: the button still says Query, now in the new language.
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), invoke.invokecontract_query);
        assert.equal(await page.locator('#abiFile').inputValue(), 'ERC20');
        assert.equal(await page.locator('#contractFunc option:checked').textContent(), 'balanceOf');
        assert.equal(await page.locator('#caddress').inputValue(), DEV[1].address);

        await openFromMenu(page, 'tools', 'main_query', 'querytx');
        assert.deepEqual(await shown(['querytx_txhash', 'querytx_query']), [query.querytx_txhash, query.querytx_query]);
        assert.equal(await page.locator('#txhash').inputValue(), hash);
        await assertNoPageErrors(s);
    });
}

// ---- small words ---------------------------------------------------------------------

test('data space: an empty password is asked for before anything is called', async (t) => {
    const s = await startedPage(browser, t, {
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doInitDataSpace', PASS)).Code, 0);
            assert.equal(JSON.parse(await host.call('doSaveDataSpace', 'a', 'alpha', PASS)).Code, 0);
        },
    });
    const { page, calls } = s;
    const askForPassword = await s.msg(33);
    await openFromMenu(page, 'dataspace', null, 'dataspace');
    await page.waitForFunction(() => document.getElementById('dataspace_load')?.textContent === 'Load');

    const noDataSpaceCall = () => assert.deepEqual(calls.filter((c) => c.includes('Data')), []);
    calls.length = 0;
    await page.locator('#dataspace_load').click();
    await waitForDialog(page, askForPassword);
    noDataSpaceCall();
    await closeDialog(page);

    // Loaded with the password (the field is emptied after), each row
    // action asks again rather than answering "Password Error".
    await page.locator('#dataspace_pass').fill(PASS);
    await page.locator('#dataspace_load').click();
    await waitForDialog(page, await s.msg(0));
    await closeDialog(page);
    for (const action of ['Show', 'Delete']) {
        calls.length = 0;
        await rowAction(page, 'dataspace_button0', action);
        await waitForDialog(page, askForPassword);
        await callsSettled(page);
        noDataSpaceCall();
        await closeDialog(page);
    }
    calls.length = 0;
    await page.locator('#dataspace_add').click();
    await page.locator('#dataspace_name1').fill('b');
    await page.locator('#dataspace_table button', { hasText: 'Save' }).click();
    await waitForDialog(page, askForPassword);
    noDataSpaceCall();
    await closeDialog(page);

    // A taken name: the answer, and the sentence above it.
    await page.locator('#dataspace_name1').fill('a');
    await page.locator('#dataspace_pass').fill(PASS);
    await page.locator('#dataspace_table button', { hasText: 'Save' }).click();
    await waitForDialog(page, await s.msg(36));
    await waitForHint(page, (await labelsOf(s.host, 'dataspace')).dataspace_nametaken);
    await assertNoPageErrors(s);
});

for (const language of LANGUAGES) {
    test(`${language}: the delete question of a contract names it`, async (t) => {
        const address = DEV[1].address;
        const s = await startedPage(browser, t, {
            settings: { language },
            async prepare(host) {
                const request = { type: 'ERC20', address, name: 'Gold \u202Ecoin', from: '' };
                assert.equal(JSON.parse(await host.call('doImportContract', JSON.stringify(request))).Code, 0);
            },
        });
        const { page, host, calls } = s;
        await openFromMenu(page, 'contractasset', null, 'contractasset');
        await page.locator('#contractasset_button0').waitFor();
        await rowAction(page, 'contractasset_button0', (await labelsOf(host, 'contractasset')).contractasset_delete);
        await page.locator('#dialogcontent button').first().waitFor({ state: 'visible' });
        // The name is shown the way every outside text is: its direction mark visible.
        assert.equal(await page.locator('#dialogcontent p').first().textContent(),
            `${await s.msg(42)}\nGold [U+202E]coin\n${address}`);
        calls.length = 0;
        await page.locator('#dialogcontent button').nth(1).click();
        await callsSettled(page);
        assert.ok(!calls.includes('doDeleteContract'));
        await assertNoPageErrors(s);
    });
}

// What the pages show after a send: code 34 leads into the transaction id.
const SENT = {
    en: 'Transaction sent successfully, transaction id: 0xfeed',
    'zh-CN': '交易发送成功，交易 id : 0xfeed',
    'zh-TW': '交易發送成功，交易ID : 0xfeed',
};

for (const language of LANGUAGES) {
    test(`${language}: the text after a send has no empty field before the transaction id`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page } = s;
        await page.evaluate(() => showMsg(34, '0xfeed'));
        await waitForDialog(page, SENT[language]);
        // Any other message keeps " : " before its detail.
        await page.evaluate(() => showMsg(27, 'x'));
        await waitForDialog(page, `${await s.msg(27)} : x`);
        await assertNoPageErrors(s);
    });
}
