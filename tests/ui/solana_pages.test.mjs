// The pages on Solana in a real browser, against the real native side and
// the real Solana runtime behind the test node: switching the network,
// creating an account, its balance on the transfer page, sending SOL and
// looking the transaction up.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { SolanaTestNode } from '../peers/scripts/solana-test-node.mjs';
import {
    assertNoPageErrors, browserAndNode, closeDialog, dialogStartingWith, SOURCE_DIR, startedPage, waitForDialog,
} from './harness.mjs';

const web3 = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'))('@solana/web3.js');
const PASS = 'sol-pass-123';

const suite = browserAndNode('node', () => SolanaTestNode.start());

async function waitForText(page, id, text) {
    await page.waitForFunction(([elementId, expected]) => document.getElementById(elementId)?.textContent === expected,
        [id, text]);
}

async function switchToSolana(s) {
    await s.page.locator('#main_net').selectOption('Solana');
    await waitForDialog(s.page, await s.msg(0));
    await closeDialog(s.page);
}

async function createAccount(page, name) {
    await page.locator('#system').click();
    await page.locator('#main_newaccount').click();
    await waitForText(page, 'newaccount_create', 'Create');
    await page.locator('#name').fill(name);
    await page.locator('#pass').fill(PASS);
    await page.locator('#repass').fill(PASS);
    await page.locator('#newaccount_create').click();
    await waitForDialog(page, 'Success');
    await closeDialog(page);
}

async function openTool(page, entry, pageName) {
    await page.locator('#tools').click();
    await page.locator(`#${entry}`).click();
    await page.waitForFunction((name) => {
        const block = document.getElementById('page_' + name);
        return getCurrentPage() === name && block !== null && block.style.display !== 'none';
    }, pageName);
}

const values = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value), ids);

test('on Solana: create and list an account, read its balance, send SOL and look the transfer up', async (t) => {
    const s = await startedPage(suite.browser, t, { settings: { solAddress: suite.node.url } });
    const { page, host } = s;
    await switchToSolana(s);
    await createAccount(page, 'sol <b>one</b>');
    await page.waitForFunction(() => document.getElementById('add').options.length === 1);

    // Listed on the wallet page as a Solana account, its name as text.
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('address0') !== null);
    const [type, address, name] = await values(page, ['type0', 'address0', 'name0']);
    assert.equal(type, 'sol');
    assert.equal(new web3.PublicKey(address).toBase58(), address, 'a 32-byte Base58 key');
    assert.equal(name, 'sol <b>one</b>');
    assert.equal(await page.locator('#tableWallet b').count(), 0);

    await suite.node.airdrop(address, 1_500_000_000n);
    await page.locator('#add').selectOption(address);
    await page.locator('#transfer').click();
    const shown = ['transfer_input_selectedAdd', 'transfer_input_name', 'transfer_input_balance', 'transfer_input_fee'];
    await page.waitForFunction(([ids, want]) => ids.every((id, i) => document.getElementById(id)?.value === want[i]),
        [shown, [address, 'sol <b>one</b>', '1.5', '0.000005']]);

    const receiver = web3.Keypair.generate().publicKey.toBase58();
    await page.locator('#transfer_input_toAddress').fill(receiver);
    await page.locator('#transfer_input_amount').fill('0.5');
    await page.locator('#transfer_pass').fill(PASS);
    s.calls.length = 0;
    await page.locator('#transfer_transfer').dblclick();
    const text = await dialogStartingWith(page, `${await s.msg(0)}:`);
    assert.deepEqual(s.calls.filter((n) => n === 'doTransfer'), ['doTransfer'], 'a double click sends once');
    const signature = text.slice(text.indexOf(':') + 1);
    assert.match(signature, /^[1-9A-HJ-NP-Za-km-z]{86,88}$/);
    assert.equal(await suite.node.balance(receiver), 500_000_000n);
    assert.equal(await page.locator('#transfer_pass').inputValue(), '', 'the password is emptied once used');
    await closeDialog(page);

    // A damaged receiver is refused with the reason and sends nothing.
    await page.locator('#transfer_input_toAddress').fill(receiver.slice(0, -3));
    await page.locator('#transfer_pass').fill(PASS);
    await page.locator('#transfer_transfer').click();
    const refused = await dialogStartingWith(page, `${await s.msg(19)}:receiver address`);
    assert.ok(refused.includes('32 expected'), refused);
    assert.equal(await suite.node.balance(receiver), 500_000_000n);
    await closeDialog(page);

    // The query page shows the node's record of the transfer.
    await openTool(page, 'main_query', 'querytx');
    await page.locator('#txhash').fill(signature);
    await page.locator('#querytx_query').click();
    await page.waitForFunction(() => !!document.getElementById('txinfo')?.value);
    const record = JSON.parse(await page.locator('#txinfo').inputValue());
    assert.deepEqual(Object.keys(record), ['slot', 'blockTime', 'transaction', 'meta', 'version']);
    assert.equal(record.transaction.signatures[0], signature);
    assert.deepEqual(record.transaction.message.accountKeys.slice(0, 2), [address, receiver]);
    assert.equal(record.meta.err, null);
    assert.equal(record.meta.postBalances[1], 500_000_000);
    await assertNoPageErrors(s);
    assert.equal(JSON.parse(await host.call('doCheckNode')).Code, 0);
});
