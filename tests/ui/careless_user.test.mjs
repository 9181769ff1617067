// The pages as a careless user meets them, against the real native side:
// calls that the native side refuses, and input it cannot take. Every page
// must then say so in its dialog in the current language, keep what the user
// typed (passwords excepted), give its button back, and raise no script error.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DOC_KEY, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, launchBrowser, rowAction, startedPage,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// A text holding half of a surrogate pair (a text cut in the middle of an
// emoji): no UTF-8 text holds it, so the native side refuses every call that
// carries it, and the call's promise rejects with the reason. It stands for
// every refused call: the pages cannot tell them apart.
const BROKEN = 'LONE';

// Types `text` into a field, BROKEN standing for the lone half of a pair
// (made inside the page, so that no transport on the way mends it).
function typeInto(page, id, text) {
    return page.evaluate(([fieldId, value, marker]) => {
        const field = document.getElementById(fieldId);
        field.value = value.split(marker).join(String.fromCharCode(0xD83D));
        field.dispatchEvent(new Event('input', { bubbles: true }));
    }, [id, text, BROKEN]);
}

const valueOf = (page, id) => page.evaluate((fieldId) => document.getElementById(fieldId).value, id);

async function waitForText(page, id, text) {
    await page.waitForFunction(([elementId, expected]) => {
        const element = document.getElementById(elementId);
        return element !== null && (element.textContent === expected || element.value === expected);
    }, [id, text]);
}

async function fromMenu(page, menuId, entryId, labelledId, label) {
    await page.locator(`#${menuId}`).click();
    await page.locator(`#${entryId}`).click();
    await waitForText(page, labelledId, label);
}

const importKey = async (host) => {
    assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'mine', DOC_KEY)).Code, 0);
};

// Each page's way to a refused call: what is set up first, how the page is
// opened, the fields typed (BROKEN marks the half pair), the button pressed
// (or the row action taken), and the fields that must still hold what was typed.
const REFUSED = [
    {
        page: 'create account',
        open: (page) => fromMenu(page, 'system', 'main_newaccount', 'newaccount_create', 'Create'),
        fields: { name: `me${BROKEN}`, pass: PASS, repass: PASS },
        button: 'newaccount_create',
        kept: ['name'],
    },
    {
        page: 'import account',
        open: (page) => fromMenu(page, 'system', 'main_importaccount', 'import_import', 'Import'),
        fields: { import_kk: DOC_KEY, import_input_name: `me${BROKEN}`, import_input_pass: PASS, import_input_repass: PASS },
        button: 'import_import',
        kept: ['import_input_name'],
    },
    {
        page: 'export account',
        prepare: importKey,
        open: (page) => fromMenu(page, 'system', 'main_exportaccount', 'export_export', 'Export'),
        fields: { export_input_pass: `${PASS}${BROKEN}` },
        button: 'export_export',
        kept: [],
    },
    {
        page: 'data space password',
        open: (page) => fromMenu(page, 'system', 'main_changespacepass', 'spacepass_change', 'Change'),
        fields: { spacepass_input_old: `${PASS}${BROKEN}`, spacepass_input_new: 'password2', spacepass_input_confirm: 'password2' },
        button: 'spacepass_change',
        kept: [],
    },
    {
        page: 'transaction query',
        open: (page) => fromMenu(page, 'tools', 'main_query', 'querytx_query', 'Query'),
        fields: { txhash: `0x12${BROKEN}` },
        button: 'querytx_query',
        kept: ['txhash'],
    },
    {
        page: 'transfer',
        prepare: importKey,
        async open(page, s) {
            // Through the wallet page, which fills the account selector.
            await page.locator('#qianbao').click();
            await page.waitForFunction(() => document.getElementById('add').options.length === 1);
            await page.locator('#transfer').click();
            await waitForText(page, 'transfer_transfer', 'transfer');
            // No node: the page's own fill says so first; that dialog is closed before the send.
            await dialogStartingWith(page, await s.msg(12));
            await closeDialog(page);
        },
        fields: { transfer_input_toAddress: '0x0000000000000000000000000000000000000001', transfer_input_amount: `1${BROKEN}` },
        button: 'transfer_transfer',
        kept: ['transfer_input_toAddress', 'transfer_input_amount'],
    },
    {
        page: 'wallet rename',
        prepare: importKey,
        async open(page) {
            await page.locator('#qianbao').click();
            await page.locator('#name0').waitFor();
            await waitForText(page, 'qianbao_balance', 'Balance');
        },
        fields: { name0: `me${BROKEN}` },
        act: (page) => rowAction(page, 'qianbao_button0', 'Change Name'),
        button: 'qianbao_button0',
        kept: ['name0'],
    },
    {
        page: 'data space load',
        prepare: async (host) => { assert.equal(JSON.parse(await host.call('doInitDataSpace', PASS)).Code, 0); },
        open: (page) => fromMenu(page, 'dataspace', 'dataspace', 'dataspace_load', 'Load'),
        fields: { dataspace_pass: `${PASS}${BROKEN}` },
        button: 'dataspace_load',
        kept: [],
    },
    {
        page: 'data space save',
        prepare: async (host) => { assert.equal(JSON.parse(await host.call('doInitDataSpace', PASS)).Code, 0); },
        async open(page) {
            await fromMenu(page, 'dataspace', 'dataspace', 'dataspace_load', 'Load');
            await page.locator('#dataspace_add').click();
            await page.locator('#dataspace_name0').waitFor();
        },
        fields: { dataspace_name0: `note${BROKEN}`, dataspace_content0: 'the content', dataspace_pass: PASS },
        act: (page) => page.locator('#dataspace_table button', { hasText: 'Save' }).click(),
        kept: ['dataspace_name0', 'dataspace_content0'],
    },
    {
        page: 'data space show',
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doInitDataSpace', PASS)).Code, 0);
            assert.equal(JSON.parse(await host.call('doSaveDataSpace', 'a note', 'its content', PASS)).Code, 0);
        },
        async open(page) {
            await fromMenu(page, 'dataspace', 'dataspace', 'dataspace_load', 'Load');
            await page.locator('#dataspace_pass').fill(PASS);
            await page.locator('#dataspace_load').click();
            await dialogStartingWith(page, 'Success');
            await closeDialog(page);
        },
        fields: { dataspace_pass: `${PASS}${BROKEN}` },
        act: (page) => rowAction(page, 'dataspace_button0', 'Show'),
        kept: [],
    },
];

for (const c of REFUSED) {
    test(`${c.page}: a refused call says why in the dialog, keeps the input and gives the button back`, async (t) => {
        const s = await startedPage(browser, t, { prepare: c.prepare });
        const { page } = s;
        await c.open(page, s);
        await callsSettled(page);
        for (const [id, text] of Object.entries(c.fields)) await typeInto(page, id, text);
        const typed = {};
        for (const id of c.kept) typed[id] = await valueOf(page, id);

        if (c.act) await c.act(page);
        else await page.locator(`#${c.button}`).click();
        const failed = await s.msg(1);
        const shown = await dialogStartingWith(page, `${failed}:`);
        assert.ok(shown.length > failed.length + 1, `the reason is shown: ${shown}`);
        // The reason tells where the text broke, never what was typed there.
        assert.ok(!shown.includes(PASS), `no password in the dialog: ${shown}`);

        await callsSettled(page);
        for (const id of c.kept) assert.equal(await valueOf(page, id), typed[id], `${id} keeps what was typed`);
        if (c.button) assert.equal(await page.locator(`#${c.button}`).isEnabled(), true, 'the button is usable again');
        await assertNoPageErrors(s);
    });
}

// The reason comes with the catalogue's word for the failure in the language
// the user chose, like every answer of the native side.
for (const language of ['zh-CN', 'zh-TW']) {
    test(`a refused call is reported in ${language}`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page } = s;
        await page.locator('#tools').click();
        await page.locator('#main_query').click();
        await page.locator('#txhash').waitFor();
        await callsSettled(page);
        await typeInto(page, 'txhash', `0x12${BROKEN}`);
        await page.locator('#querytx_query').click();
        const failed = await s.msg(1);
        assert.notEqual(failed, 'Failed', `${language} has its own word`);
        await dialogStartingWith(page, `${failed}:`);
        await assertNoPageErrors(s);
    });
}

// Leaving the data space page while a save or a delete runs, and coming back
// before it has answered: the user is shown that call's answer, and no
// reload goes out for the page that was left (its password field is gone,
// so it would ask with an empty password and show a password error instead).
const LEFT_WHILE_RUNNING = [
    {
        action: 'save',
        async start(page) {
            await page.locator('#dataspace_add').click();
            await page.locator('#dataspace_name0').fill('new note');
            await page.locator('#dataspace_content0').fill('its content');
            await page.locator('#dataspace_pass').fill(PASS);
            return () => page.locator('#dataspace_table button', { hasText: 'Save' }).click();
        },
        call: 'doSaveDataSpace',
    },
    {
        action: 'delete',
        async start(page) {
            await page.locator('#dataspace_pass').fill(PASS);
            await page.locator('#dataspace_load').click();
            await dialogStartingWith(page, 'Success');
            await closeDialog(page);
            await page.locator('#dataspace_pass').fill(PASS);
            await rowAction(page, 'dataspace_button0', 'Delete');
            await page.locator('#dialogcontent button').first().waitFor();
            return () => page.locator('#dialogcontent button').first().click();
        },
        call: 'doDeleteDataSpace',
    },
];

for (const c of LEFT_WHILE_RUNNING) {
    test(`data space: leaving while a ${c.action} runs and coming back shows its answer, not a password error`, async (t) => {
        const s = await startedPage(browser, t, {
            async prepare(host) {
                assert.equal(JSON.parse(await host.call('doInitDataSpace', PASS)).Code, 0);
                assert.equal(JSON.parse(await host.call('doSaveDataSpace', 'old note', 'old content', PASS)).Code, 0);
            },
        });
        const { page, requests } = s;
        await fromMenu(page, 'dataspace', 'dataspace', 'dataspace_load', 'Load');
        const press = await c.start(page);
        await callsSettled(page);
        requests.length = 0;

        const release = s.holdCalls();
        await press();
        await page.waitForFunction(() => document.getElementById('MyDiv').style.display !== 'block');
        await page.locator('#transfer').click();
        await page.locator('#dataspace').click();
        // Every call so far is recorded (and held): the action's, then the two page changes.
        await page.waitForFunction(() => getCurrentPage() === 'dataspace');
        await until(() => requests.filter((r) => r.name === 'doGetComponent').length === 2);
        release();

        // The page built on coming back has asked for its labels and checked the space.
        await until(() => requests.some((r) => r.name === 'doCheckDataSpace'));
        await callsSettled(page);
        const names = requests.map((r) => r.name);
        assert.equal(names.filter((n) => n === c.call).length, 1, `one ${c.action}: ${names}`);
        assert.ok(!names.includes('doGetDataSpace'), `no reload for the page that was left: ${names}`);
        await dialogStartingWith(page, 'Success');
        await assertNoPageErrors(s);
    });
}

async function until(condition, timeout = 30000) {
    const deadline = Date.now() + timeout;
    while (!condition()) {
        if (Date.now() > deadline) throw new Error('timed out');
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}
