// The activity and address book pages on Solana in a real browser, against
// the real native side and the Solana test node: a SOL send listed in SOL
// with nothing to speed up, and the address book holding Solana addresses
// only, offered on the transfer page.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { SolanaTestNode } from '../peers/scripts/solana-test-node.mjs';
import { startedWithSolanaAccount } from './solana_start.mjs';
import { DOC_ADDRESS } from '../interop/fixtures.mjs';
import { confirmWith } from './confirm_steps.mjs';
import {
    assertNoPageErrors, browserAndNode, callsSettled, closeDialog, dialogStartingWith, dialogText, openTool,
    SOURCE_DIR, waitForDialog,
} from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const web3 = peers('@solana/web3.js');
const PASS = 'sol-pass-123';

const suite = browserAndNode('node', () => SolanaTestNode.start());

// The main page on Solana with one imported, funded account selected.
async function startedOnSolana(t) {
    return startedWithSolanaAccount(suite.browser, t, suite.node, { password: PASS });
}

test('on Solana: a SOL send is listed in SOL with nothing to speed up; contacts are Solana addresses, offered on the transfer page', async (t) => {
    const s = await startedOnSolana(t);
    const { page, host } = s;
    const receiver = web3.Keypair.generate().publicKey.toBase58();
    await suite.node.airdrop(receiver, 1_000_000_000n);

    await page.locator('#transfer').click();
    await page.waitForFunction((owner) => document.getElementById('transfer_input_selectedAdd')?.value === owner, s.owner);
    await page.locator('#transfer_input_toAddress').fill(receiver);
    await page.locator('#transfer_input_amount').fill('0.25');
    await page.locator('#transfer_transfer').click();
    await confirmWith(page, PASS);
    const text = await dialogStartingWith(page, `${await s.msg(0)}:`);
    const signature = text.slice(text.indexOf(':') + 1);
    await closeDialog(page);
    assert.equal(await suite.node.balance(receiver), 1_250_000_000n);

    await openTool(page, 'main_activity', 'activity');
    const rows = await page.evaluate(() => Array.from(document.querySelectorAll('#activity_rows tr'),
        (row) => [...Array.from(row.cells, (cell) => cell.textContent).slice(1, 7), row.querySelectorAll('button').length]));
    assert.equal(rows.length, 1, JSON.stringify(rows));
    const [kind, status, to, amount, fee, id, buttons] = rows[0];
    assert.deepEqual([kind, to, amount, fee, id, buttons], ['Transfer', receiver, '0.25 SOL', '', signature, 0]);
    assert.ok(['Pending', 'Confirmed'].includes(status), status);

    // The book of this chain kind: a Solana address is taken, an Ethereum one refused.
    await openTool(page, 'main_addressbook', 'addressbook');
    for (const [address, code] of [[DOC_ADDRESS, 19], [receiver, 0]]) {
        await page.locator('#addressbook_input_address').fill(address);
        await page.locator('#addressbook_input_name').fill('Shop');
        await page.locator('#addressbook_add').click();
        await callsSettled(page);
        if (code !== 0) {
            assert.ok((await dialogText(page)).startsWith(await s.msg(code)));
            await closeDialog(page);
        }
    }
    // The list is read again once the save is answered.
    await page.waitForFunction(() => document.querySelectorAll('#addressbook_rows tr').length > 0);
    const listed = await page.evaluate(() => Array.from(document.querySelectorAll('#addressbook_rows tr'),
        (row) => [row.cells[0].textContent, row.cells[1].textContent]));
    assert.deepEqual(listed, [['Shop', receiver]]);
    assert.deepEqual(JSON.parse(JSON.parse(await host.call('doGetContacts')).Msg).map((c) => c.address), [receiver]);

    await page.locator('#transfer').click();
    await page.waitForFunction(() => document.querySelectorAll('#transfer_contacts option').length > 0);
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#transfer_contacts option'),
        (o) => [o.value, o.label])), [[receiver, 'Shop']]);
    await assertNoPageErrors(s);
});
