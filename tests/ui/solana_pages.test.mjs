// The pages on Solana in a real browser, against the real native side and
// the real Solana runtime behind the test node: switching the network,
// creating an account, its balance on the transfer page, sending SOL and
// looking the transaction up.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { SolanaTestNode } from '../peers/scripts/solana-test-node.mjs';
import { startedWithSolanaAccount } from './solana_start.mjs';
import {
    cancelConfirm, confirmFailure, confirmShown, confirmWith, ungrouped,
} from './confirm_steps.mjs';
import {
    assertNoPageErrors, browserAndNode, callsSettled, closeDialog, dialogStartingWith, openTool, SOURCE_DIR,
    startedPage, waitForDialog,
} from './harness.mjs';
import { rpcProxy } from './rpc_proxy.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const web3 = peers('@solana/web3.js');
const PASS = 'sol-pass-123';
const BASE58 = /^[1-9A-HJ-NP-Za-km-z]{32,44}$/;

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
    s.calls.length = 0;
    // A double click previews once; the confirmation shows the message to sign.
    await page.locator('#transfer_transfer').dblclick();
    const preview = await confirmShown(page);
    assert.deepEqual(s.calls.filter((n) => n === 'doPreviewSend'), ['doPreviewSend']);
    const rows = Object.fromEntries(preview.rows);
    assert.equal(rows.Network, 'Solana');
    assert.equal(ungrouped(preview.byId.from), address);
    assert.equal(ungrouped(rows['Fee payer']), address);
    assert.match(preview.byId.from, /^[1-9A-HJ-NP-Za-km-z]{4}( [1-9A-HJ-NP-Za-km-z]{1,4})+$/);
    assert.deepEqual(rows.Program.split('\n'), ['System', '11111111111111111111111111111111']);
    assert.equal(rows.Kind, 'transfer');
    assert.deepEqual(rows.Accounts.split('\n').map((line) => line.split('  (')[0]).map(ungrouped), [address, receiver]);
    assert.equal(preview.byId.amount0, '0.5 SOL (500000000 lamports)');
    assert.equal(preview.byId.fee, '0.000005 SOL (5000 lamports)');
    assert.equal(preview.byId.total, '0.500005 SOL (500005000 lamports)');
    assert.match(rows['Recent block hash'], BASE58);
    // Nothing on chain at the receiver yet, and never paid by this wallet: the warnings, in red.
    assert.deepEqual(preview.warnings.map((w) => [w.code, w.text]),
        [['empty-recipient', await s.msg(54)], ['new-recipient', await s.msg(56)]]);
    assert.match(preview.warnings[0].color, /^rgb\(2[0-9]{2}, [0-5]?[0-9], [0-5]?[0-9]\)$/);

    // Cancel sends nothing.
    await cancelConfirm(page);
    await callsSettled(page);
    assert.ok(!s.calls.includes('doSendPreviewed'), `${s.calls}`);
    assert.equal(await suite.node.balance(receiver), 0n);

    // A wrong password keeps the confirmation; the right one sends it once.
    await page.locator('#transfer_transfer').click();
    const sent = await confirmShown(page);
    await confirmWith(page, 'wrong-password');
    const failure = await confirmFailure(page);
    assert.ok(failure.includes('could not decrypt key with given password'), failure);
    assert.equal(await page.locator('#sendconfirm_pass').inputValue(), '');
    s.calls.length = 0;
    await confirmWith(page, PASS, 'dblclick');
    const text = await dialogStartingWith(page, `${await s.msg(0)}:`);
    assert.deepEqual(s.calls.filter((n) => n === 'doSendPreviewed' || n === 'doTransfer'), ['doSendPreviewed'],
        'a double click sends once');
    const signature = text.slice(text.indexOf(':') + 1);
    assert.match(signature, /^[1-9A-HJ-NP-Za-km-z]{86,88}$/);
    assert.equal(await suite.node.balance(receiver), 500_000_000n);
    assert.equal(await page.locator('#sendconfirm_pass').inputValue(), '', 'the password is emptied once used');
    await closeDialog(page);

    // A damaged receiver is refused with the reason and sends nothing.
    await page.locator('#transfer_input_toAddress').fill(receiver.slice(0, -3));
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
    // Signed as it was shown: its block hash and its fee.
    assert.equal(record.transaction.message.recentBlockhash, Object.fromEntries(sent.rows)['Recent block hash']);
    assert.equal(`${record.meta.fee / 1e9} SOL (${record.meta.fee} lamports)`, sent.byId.fee);
    assert.equal(record.meta.err, null);
    assert.equal(record.meta.postBalances[1], 500_000_000);
    await assertNoPageErrors(s);
    assert.equal(JSON.parse(await host.call('doCheckNode')).Code, 0);
});

// The main page on Solana (its node at `nodeUrl`) with one imported, funded
// account selected and an empty contract folder.
async function startedOnSolana(t, nodeUrl) {
    return startedWithSolanaAccount(suite.browser, t, suite.node, { password: PASS, nodeUrl, contractFolder: true });
}

test('on Solana: a node\'s simulation text is shown in the confirmation as text, never as markup', async (t) => {
    const err = '<img src=x onerror="window.__hit=1">';
    const log = 'Program log: <b>bold</b> Safe\u202Egnp.exe';
    const proxy = await rpcProxy(suite.node.url, 'simulateTransaction',
        (result) => ({ ...result, value: { ...result.value, err, logs: [log] } }));
    t.after(() => proxy.close());
    const s = await startedOnSolana(t, proxy.url);
    const { page } = s;
    await page.locator('#transfer').click();
    await page.waitForFunction((owner) => document.getElementById('transfer_input_selectedAdd')?.value === owner, s.owner);
    const receiver = web3.Keypair.generate().publicKey.toBase58();
    await suite.node.airdrop(receiver, 1_000_000_000n);
    // A known payee: the one warning here is the failed simulation.
    assert.equal(JSON.parse(await s.host.call('doSaveContact', receiver, 'receiver')).Code, 0);
    await page.locator('#transfer_input_toAddress').fill(receiver);
    await page.locator('#transfer_input_amount').fill('0.25');
    await page.locator('#transfer_transfer').click();
    const shown = await confirmShown(page);
    assert.deepEqual(shown.warnings.map((w) => [w.code, w.text]), [['reverts', await s.msg(52)]]);
    assert.equal(shown.byId.simulation,
        `fails\n${JSON.stringify(err)}; Program log: <b>bold</b> Safe[U+202E]gnp.exe`);
    assert.equal(await page.locator('#sendconfirm_box img, #sendconfirm_box b').count(), 0, 'no markup from the node');
    await cancelConfirm(page, 'Escape');
    assert.equal(await suite.node.balance(receiver), 1_000_000_000n, 'nothing sent');
    await assertNoPageErrors(s);
});

test('on Solana the asset page shows SPL balances in whole tokens from each mint\'s decimals', async (t) => {
    const s = await startedOnSolana(t, suite.node.url);
    const { page, host, owner } = s;
    const cases = [
        { decimals: 2, amount: '150', shows: '1.5' },
        { decimals: 0, amount: '42', shows: '42' },
        { decimals: 9, amount: '1', shows: '0.000000001' },
        { decimals: 6, amount: '2500000000', shows: '2500' },
    ];
    const invoke = async (mint, name, args) => {
        const answer = JSON.parse(await host.call('doInvokeContract', owner, mint, 'SPL', name, JSON.stringify(args), PASS));
        assert.equal(answer.Code, 0, `${name}: ${answer.Msg}`);
    };
    for (const c of cases) {
        c.mint = await suite.node.createMint({ decimals: c.decimals, mintAuthority: owner });
        await invoke(c.mint, 'createTokenAccount', [owner]);
        await invoke(c.mint, 'mintTo', [owner, c.amount]);
        const request = { type: 'SPL', address: c.mint, name: `d${c.decimals}`, from: owner };
        assert.equal(JSON.parse(await host.call('doImportContract', JSON.stringify(request))).Code, 0);
        // The native answer stays in base units.
        const answer = JSON.parse(await host.call('doGetContractBalance', 'SPL', c.mint, owner));
        assert.equal(JSON.parse(answer.Msg).Balance, c.amount);
    }
    await page.locator('#contractasset').click();
    await page.waitForFunction((n) => {
        const rows = Array.from(document.querySelectorAll('#assetTable tr[data-registered]'));
        return rows.length === n && rows.every((row) => row.querySelectorAll('input')[3].value !== '');
    }, cases.length);
    const shown = await page.evaluate(() => Object.fromEntries(Array.from(
        document.querySelectorAll('#assetTable tr[data-registered]'),
        (row) => [row.querySelectorAll('input')[1].value, row.querySelectorAll('input')[3].value])));
    for (const c of cases) assert.equal(shown[c.mint], c.shows, `${c.amount} at ${c.decimals} decimals`);
    await assertNoPageErrors(s);
});

test('on Solana the confirmation of a token transfer names the receiving token account and shows whole tokens',
    async (t) => {
        const s = await startedOnSolana(t, suite.node.url);
        const { page, host, owner } = s;
        // A receiver with SOL of its own: no warning about an unused address.
        const receiver = web3.Keypair.generate().publicKey.toBase58();
        await suite.node.airdrop(receiver, 1_000_000_000n);
        // and a contact: no warning about a new recipient.
        assert.equal(JSON.parse(await host.call('doSaveContact', receiver, 'receiver')).Code, 0);
        const mint = await suite.node.createMint({ decimals: 2, mintAuthority: owner });
        const invoke = async (name, args) => {
            const answer = JSON.parse(await host.call('doInvokeContract', owner, mint, 'SPL', name, JSON.stringify(args), PASS));
            assert.equal(answer.Code, 0, `${name}: ${answer.Msg}`);
        };
        await invoke('createTokenAccount', [owner]);
        await invoke('mintTo', [owner, '1000']);
        await invoke('createTokenAccount', [receiver]);
        const read = async (name, who) => JSON.parse(JSON.parse(await host.call('doReadContract', owner, mint, 'SPL', name,
            JSON.stringify([who]))).Msg);
        const [associated] = await read('getTokenAccount', receiver);

        await page.evaluate(([from, address, to]) => {
            window.__sent = sendconfirm_run('doInvokeContract', [from, address, 'SPL', 'transfer', JSON.stringify([to, '250'])]);
        }, [owner, mint, receiver]);
        const shown = await confirmShown(page);
        const rows = Object.fromEntries(shown.rows);
        assert.equal(rows.Program.split('\n')[0], 'Token');
        assert.equal(rows.Kind, 'transfer');
        // Base units as the instruction holds them, whole tokens by the mint's decimals.
        assert.equal(shown.byId.amount0, '2.5 (250 base units; Decimals 2)');
        assert.equal(ungrouped(rows.Mint), mint);
        const [account, note] = rows['Receiving token account'].split('\n');
        assert.equal(ungrouped(account), associated);
        assert.equal(note, 'the receiver\'s associated token account');
        assert.deepEqual(shown.warnings, []);

        await confirmWith(page, PASS);
        const answer = JSON.parse(await page.evaluate(() => window.__sent));
        assert.equal(answer.Code, 0, answer.Msg);
        assert.deepEqual(await read('balanceOf', receiver), ['250']);
        await assertNoPageErrors(s);
    });
