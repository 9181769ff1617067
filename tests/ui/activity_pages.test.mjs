// The activity and address book pages in a real browser, against the real
// native side and a real Ethereum node (anvil): sends made on the transfer
// page listed with their status, exported, sped up and cancelled while the
// node holds them; contacts added, renamed and deleted, offered on the
// transfer page; the labels in the three languages.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { DEV, DOC_ADDRESS, PASS } from '../interop/fixtures.mjs';
import { Anvil } from './anvil.mjs';
import { cancelConfirm, confirmShown, confirmWith, ungrouped } from './confirm_steps.mjs';
import {
    assertNoPageErrors, browserAndNode, callsSettled, closeDialog, dialogStartingWith, dialogText, openFromMenu,
    openTool, pageShown, startedPage,
} from './harness.mjs';

const suite = browserAndNode('anvil', () => Anvil.start());

// A contact name that would run if taken as markup, and that would reorder
// what follows it if its right-to-left override were obeyed.
const HOSTILE_NAME = '<img src=x onerror="window.__hit=1">\u202Egnp.exe';
const HOSTILE_SHOWN = '<img src=x onerror="window.__hit=1">[U+202E]gnp.exe';

// The main page with the node set and the first development account
// imported, chosen in the selector.
// With `language`, the window is started afresh on it (the harness sets it
// after the start), so that the shell's menus speak it too.
async function started(t, language) {
    const session = await startedPage(suite.browser, t, {
        settings: { ethAddress: suite.anvil.url, language: language ?? 'en' },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'dev', DEV[0].key)).Code, 0);
        },
    });
    if (language) {
        await session.page.reload();
        const main = JSON.parse(await session.host.call('doGetRes', 'main'));
        await session.page.waitForFunction((text) => document.getElementById('qianbao').textContent === text, main.qianbao);
        await callsSettled(session.page);
    }
    await session.page.locator('#qianbao').click();
    await pageShown(session.page, 'qianbao');
    await session.page.waitForFunction(() => document.getElementById('add').options.length === 1);
    return session;
}

// The pages under the Tools drop-down, by the id of their entry.
const TOOL_ENTRIES = { activity: 'main_activity', addressbook: 'main_addressbook' };

// Opens a page from the menu bar (or the Tools drop-down) and waits until it
// is labelled and its start has settled.
function openMenu(page, id) {
    return TOOL_ENTRIES[id] ? openTool(page, TOOL_ENTRIES[id], id) : openFromMenu(page, id, null, id);
}

// A send of `ether` to `to` through the transfer page and its confirmation;
// answers the transaction hash the dialog shows.
async function sendOnTransferPage(s, to, ether) {
    const { page } = s;
    await openMenu(page, 'transfer');
    await page.waitForFunction(() => (document.getElementById('transfer_input_fee')?.value ?? '') !== '');
    await page.locator('#transfer_input_toAddress').fill(to);
    await page.locator('#transfer_input_amount').fill(ether);
    await page.locator('#transfer_transfer').click();
    await confirmWith(page, PASS);
    const text = await dialogStartingWith(page, `${await s.msg(0)}:0x`);
    await closeDialog(page);
    return text.slice(text.indexOf(':') + 1);
}

// The activity's rows as shown: each cell's text, the row's buttons, and
// whether its addresses and id are shown as outside text.
function activityRows(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('#activity_rows tr'), (row) => {
        const cells = Array.from(row.cells, (cell) => cell.textContent);
        return {
            time: cells[0], kind: cells[1], status: cells[2], to: cells[3], amount: cells[4], fee: cells[5], id: cells[6],
            buttons: Array.from(row.querySelectorAll('button'), (b) => b.id.replace(/[0-9]+$/, '')),
            outside: [3, 6].every((i) => row.cells[i].querySelector('.outside_text') !== null),
        };
    }));
}

const gwei = (hex) => {
    const wei = BigInt(hex);
    const whole = wei / 1000000000n;
    const fraction = (wei % 1000000000n).toString().padStart(9, '0').replace(/0+$/, '');
    return fraction ? `${whole}.${fraction}` : `${whole}`;
};

test('activity: a send on the transfer page is listed with its status and fees, opens in the query page and is exported', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const hash = await sendOnTransferPage(s, DEV[1].address, '1.5');
    const tx = await suite.anvil.rpc('eth_getTransactionByHash', [hash]);

    await openMenu(page, 'activity');
    const rows = await activityRows(page);
    assert.equal(rows.length, 1, JSON.stringify(rows));
    const [row] = rows;
    assert.deepEqual({ ...row, time: undefined }, {
        time: undefined,
        kind: 'Transfer',
        status: 'Confirmed',
        to: DEV[1].address,
        amount: '1.5 ETH',
        fee: `${gwei(tx.maxFeePerGas)} / ${gwei(tx.maxPriorityFeePerGas)} gwei`,
        id: hash,
        buttons: [],  // nothing to speed up, and no copy button for an address from a history
        outside: true,
    });
    assert.match(row.time, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    assert.equal(await page.locator('#activity_empty').isVisible(), false);

    // The export names its file; the file holds the record under a header.
    await page.locator('#activity_export').click();
    const name = `activity-Ethereum-${DEV[0].address}.csv`;
    await page.waitForFunction((n) => document.getElementById('activity_exported_file')?.textContent.endsWith(n), name);
    const csv = readFileSync(path.join(host.home, '.mistrova', 'export', name), 'utf8').trim().split(/\r?\n/);
    assert.equal(csv.length, 2, csv.join('\n'));
    assert.ok(csv[0].startsWith('id,'), csv[0]);
    assert.ok(csv[1].toLowerCase().startsWith(hash.toLowerCase() + ','), csv[1]);
    assert.ok(csv[1].includes('1500000000000000000'), csv[1]);

    // The id opens the query page with that transaction looked up.
    await page.locator('#activity_rows a').click();
    await page.waitForFunction(() => getCurrentPage() === 'querytx');
    await page.waitForFunction((h) => document.getElementById('txinfo')?.value.toLowerCase().includes(h), hash.toLowerCase());
    assert.equal(await page.locator('#txhash').inputValue(), hash);
    // Shown again from the menu, the page keeps what is typed since.
    await page.locator('#txhash').fill('typed');
    await openMenu(page, 'activity');
    await openTool(page, 'main_query', 'querytx');
    assert.equal(await page.locator('#txhash').inputValue(), 'typed');
    await assertNoPageErrors(s);
});

test('activity: an account without records says so, and the export of an account without records is a header only', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    await openMenu(page, 'activity');
    assert.deepEqual(await activityRows(page), []);
    assert.equal(await page.locator('#activity_empty').textContent(), 'No transactions yet');
    assert.equal(await page.locator('#activity_empty').isVisible(), true);
    await page.locator('#activity_export').click();
    const name = `activity-Ethereum-${DEV[0].address}.csv`;
    await page.waitForFunction((n) => document.getElementById('activity_exported_file')?.textContent.endsWith(n), name);
    const csv = readFileSync(path.join(host.home, '.mistrova', 'export', name), 'utf8').trim().split(/\r?\n/);
    assert.equal(csv.length, 1);
    await assertNoPageErrors(s);
});

test('activity: a pending transfer is sped up or cancelled through the confirmation and replaced', async (t) => {
    const s = await started(t);
    const { page } = s;
    await suite.anvil.rpc('evm_setAutomine', [false]);
    t.after(() => suite.anvil.rpc('evm_setAutomine', [true]));
    const balance = async () => BigInt(await suite.anvil.rpc('eth_getBalance', [DEV[1].address, 'latest']));

    const cases = [
        { mode: 'speedup', button: 'activity_speedup', paid: 10n ** 18n, to: DEV[1].address, value: '1 ETH' },
        { mode: 'cancel', button: 'activity_cancel', paid: 0n, to: DEV[0].address, value: '0 ETH' },
    ];
    for (const c of cases) {
        const before = await balance();
        const old = await sendOnTransferPage(s, DEV[1].address, '1');
        const oldTx = await suite.anvil.rpc('eth_getTransactionByHash', [old]);
        await openMenu(page, 'activity');
        let rows = await activityRows(page);
        assert.equal(rows[0].id, old, c.mode);
        assert.equal(rows[0].status, 'Pending');
        assert.deepEqual(rows[0].buttons, ['activity_speedup', 'activity_cancel']);

        // Cancel on the confirmation: nothing is sent, the row stays.
        await page.locator('#activity_row0 button', { hasText: c.mode === 'speedup' ? 'Speed up' : 'Cancel' }).click();
        await cancelConfirm(page);
        await callsSettled(page);
        assert.equal((await activityRows(page)).length, rows.length);

        await page.locator(`#${c.button}0`).click();
        const shown = await confirmShown(page);
        assert.equal(shown.byId.nonce, String(BigInt(oldTx.nonce)), c.mode);
        assert.equal(ungrouped(shown.byId.to), c.to);
        await confirmWith(page, PASS);
        const text = await dialogStartingWith(page, `${await s.msg(0)}:0x`);
        const replacement = text.slice(text.indexOf(':') + 1);
        await closeDialog(page);
        await callsSettled(page);
        rows = await activityRows(page);
        assert.equal(rows[0].id, replacement, 'the list is read again');
        assert.equal(rows[0].status, 'Pending');
        assert.equal(rows[0].amount, c.value);

        await suite.anvil.rpc('evm_mine');
        assert.equal((await suite.anvil.rpc('eth_getTransactionReceipt', [replacement])).status, '0x1');
        assert.equal(await suite.anvil.rpc('eth_getTransactionReceipt', [old]), null);
        await openMenu(page, 'activity');
        rows = await activityRows(page);
        const byId = Object.fromEntries(rows.map((r) => [r.id, r]));
        assert.equal(byId[replacement].status, 'Confirmed');
        assert.equal(byId[old].status, 'Replaced');
        assert.deepEqual(byId[old].buttons, [], 'nothing left to replace');
        assert.equal(await balance() - before, c.paid, c.mode);
    }
    await assertNoPageErrors(s);
});

// ---- the address book -----------------------------------------------------------

function contactRows(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('#addressbook_rows tr'),
        (row) => [row.cells[0].textContent, row.cells[1].textContent]));
}

// Waits until the list shows `rows` (a save or delete lists again once it is answered).
async function contactsShown(page, rows) {
    await page.waitForFunction((expected) => JSON.stringify(Array.from(document.querySelectorAll('#addressbook_rows tr'),
        (row) => [row.cells[0].textContent, row.cells[1].textContent])) === expected, JSON.stringify(rows));
    await callsSettled(page);
    assert.deepEqual(await contactRows(page), rows);
}

async function addContact(page, address, name) {
    await page.locator('#addressbook_input_address').fill(address);
    await page.locator('#addressbook_input_name').fill(name);
    await page.locator('#addressbook_add').click();
}

test('address book: adds, renames and deletes contacts (Cancel keeps one); a hostile name is text; a bad address is refused', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    await openMenu(page, 'addressbook');
    assert.deepEqual(await contactRows(page), []);
    assert.equal(await page.locator('#addressbook_empty').isVisible(), true);

    await addContact(page, DOC_ADDRESS, HOSTILE_NAME);
    await contactsShown(page, [[HOSTILE_SHOWN, DOC_ADDRESS]]);
    assert.equal(await page.locator('#addressbook_input_address').inputValue(), '', 'the form is emptied');
    assert.equal(await page.locator('#addressbook_rows img').count(), 0, 'no markup made');
    assert.equal(await page.locator('#addressbook_rows .outside_text').count(), 2);

    // An address that is not one, and a name left empty: refused, the list as it was.
    const refusals = [
        { address: DOC_ADDRESS.slice(0, -1) + 'x', name: 'Shop', code: 19 },
        { address: DEV[1].address, name: '', code: 29 },
    ];
    for (const r of refusals) {
        await addContact(page, r.address, r.name);
        const text = await dialogText(page);
        assert.ok(text.startsWith(await s.msg(r.code)), `${r.address} "${r.name}": ${text}`);
        await closeDialog(page);
        assert.deepEqual(await contactRows(page), [[HOSTILE_SHOWN, DOC_ADDRESS]]);
    }

    await page.locator('#addressbook_newname0').fill('Shop');
    await page.locator('#addressbook_rename0').click();
    await contactsShown(page, [['Shop', DOC_ADDRESS]]);

    // The question names the contact; Cancel keeps it, Ok deletes it.
    for (const [answer, left] of [['#dialogcontent button >> nth=1', [['Shop', DOC_ADDRESS]]],
        ['#dialogcontent button >> nth=0', []]]) {
        await page.locator('#addressbook_delete0').click();
        const question = await dialogText(page);
        assert.ok(question.includes('Shop') && question.includes(DOC_ADDRESS), question);
        await page.locator(answer).click();
        await contactsShown(page, left);
        assert.equal(JSON.parse(JSON.parse(await host.call('doGetContacts')).Msg).length, left.length);
    }
    await assertNoPageErrors(s);
});

test('transfer page: the recipient field offers the contacts and no address from the activity', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    // A past recipient, in the activity but no contact.
    await sendOnTransferPage(s, DEV[1].address, '1');
    assert.equal(JSON.parse(await host.call('doSaveContact', DOC_ADDRESS, HOSTILE_NAME)).Code, 0);

    await openMenu(page, 'transfer');
    assert.equal(await page.locator('#transfer_input_toAddress').getAttribute('list'), 'transfer_contacts');
    const offered = await page.evaluate(() => Array.from(document.querySelectorAll('#transfer_contacts option'),
        (o) => [o.value, o.label]));
    assert.deepEqual(offered, [[DOC_ADDRESS, HOSTILE_SHOWN]]);
    await assertNoPageErrors(s);
});

// ---- words ---------------------------------------------------------------------

for (const language of ['en', 'zh-CN', 'zh-TW']) {
    test(`${language}: the menu entries and both pages speak the language`, async (t) => {
        const s = await started(t, language);
        const { page, host } = s;
        const main = JSON.parse(await host.call('doGetRes', 'main'));
        assert.equal(await page.locator('#main_activity').textContent(), main.main_activity);
        assert.equal(await page.locator('#main_addressbook').textContent(), main.main_addressbook);
        const english = { main_activity: 'Activity', main_addressbook: 'Address Book' };
        for (const key of Object.keys(english)) {
            assert.equal(main[key] === english[key], language === 'en', `${key}: ${main[key]}`);
        }

        // One record, so that the row's words show too.
        await suite.anvil.rpc('evm_setAutomine', [false]);
        t.after(() => suite.anvil.rpc('evm_setAutomine', [true]));
        await sendOnTransferPage(s, DEV[1].address, '1');
        for (const name of ['activity', 'addressbook']) {
            await openMenu(page, name);
            const labels = JSON.parse(await host.call('doGetRes', name));
            const shown = await page.evaluate((ids) => ids.map((id) => document.getElementById(id)?.textContent ?? null),
                Object.keys(labels));
            const onPage = Object.keys(labels).filter((id, i) => shown[i] !== null);
            assert.ok(onPage.length >= 6, `${name}: ${onPage}`);
            for (const id of onPage) assert.equal(shown[Object.keys(labels).indexOf(id)], labels[id], id);
            if (name === 'activity') {
                const [row] = await activityRows(page);
                assert.deepEqual([row.kind, row.status], [labels.activity_kind_transfer, labels.activity_status_pending]);
                assert.equal(await page.locator('#activity_speedup0').textContent(), labels.activity_speedup);
            }
        }
        await suite.anvil.rpc('evm_mine');
        await assertNoPageErrors(s);
    });
}
