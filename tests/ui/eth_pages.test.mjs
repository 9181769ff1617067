// The transfer, transaction query and signature pages in a real browser,
// against the real native side and a real Ethereum node (anvil).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { ANVIL_CHAIN_ID, DEV, OTHER_PASS, PASS } from '../interop/fixtures.mjs';
import { Anvil, weiToEther } from './anvil.mjs';
import {
    cancelConfirm, confirmClosed, confirmFailure, confirmShown, confirmWith, ungrouped, waitForConfirm,
} from './confirm_steps.mjs';
import {
    assertNoPageErrors, browserAndNode, callsSettled, closeDialog, dialogStartingWith, openedPage, openTool,
    pageShown, SOURCE_DIR, startedPage, waitForDialog,
} from './harness.mjs';
import { refusingNode } from './refusing_node.mjs';
import { RpcErrorAnswer, rpcProxy } from './rpc_proxy.mjs';

// Names that would do something if they were ever taken as markup.
const MARKUP_NAME = '<img src=x onerror="window.__hit=1">&amp;';

const suite = browserAndNode('anvil', () => Anvil.start());

// The main page started in English with the node set and both development
// accounts imported (the second under a name full of markup); the selector
// is refilled the way a user gets there, through the wallet page.
// `calls` records the name of every native call the page makes.
async function started(t, nodeUrl = suite.anvil.url) {
    const session = await startedPage(suite.browser, t, {
        settings: { ethAddress: nodeUrl },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'dev', DEV[0].key)).Code, 0);
            assert.equal(JSON.parse(await host.call('doImportAccount', OTHER_PASS, MARKUP_NAME, DEV[1].key)).Code, 0);
        },
    });
    const { page, calls } = session;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('add').options.length === 2);
    calls.length = 0;
    return session;
}

async function until(condition, timeout = 60000) {  // a hang guard, generous for a loaded machine
    const deadline = Date.now() + timeout;
    while (!condition()) {
        if (Date.now() > deadline) throw new Error('timed out');
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

const values = (page, ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value), ids);

const SHOWN = ['transfer_input_selectedAdd', 'transfer_input_name', 'transfer_input_balance', 'transfer_input_fee'];

async function expectedFill(address, name) {
    const balance = weiToEther(BigInt(await suite.anvil.rpc('eth_getBalance', [address.toLowerCase(), 'latest'])));
    const fee = weiToEther(BigInt(await suite.anvil.rpc('eth_gasPrice')) * 21000n);
    return [address, name, balance, fee];
}

async function waitForFill(page, expected) {
    await page.waitForFunction(([ids, want]) => ids.every((id, i) => document.getElementById(id)?.value === want[i]),
        [SHOWN, expected]);
}

test('transfer page: fills on opening and on an account change, with labels and field looks', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    await page.locator('#add').selectOption(DEV[0].address);
    await page.locator('#transfer').click();
    await waitForFill(page, await expectedFill(DEV[0].address, 'dev'));
    assert.equal(await page.locator('#MyDiv').isVisible(), false, 'nothing to report');
    // The chain the node serves, beside the network selector while this page is shown.
    assert.equal(await page.locator('#main_chainid_text').textContent(), `链 ID ${ANVIL_CHAIN_ID}`);
    const net = await page.locator('#main_net').boundingBox();
    const chain = await page.locator('#main_chainid_text').boundingBox();
    assert.ok(chain.x >= net.x + net.width && chain.x - (net.x + net.width) < 40
        && Math.abs((chain.y + chain.height / 2) - (net.y + net.height / 2)) < 10,
    `chain id at ${chain.x},${chain.y}; network selector ends at ${net.x + net.width},${net.y}`);

    // Labels in English, keyed by element id.
    const labels = JSON.parse(await host.call('doGetRes', 'transfer'));
    for (const id of ['transfer_from', 'transfer_name', 'transfer_balance', 'transfer_fee', 'transfer_to',
        'transfer_amount', 'transfer_transfer']) {
        assert.equal(await page.locator(`#${id}`).textContent(), labels[id], id);
    }
    assert.equal(labels.transfer_transfer, 'transfer');

    // Six fields, 300px wide; the four filled ones read-only and grey, and
    // wider where their whole text needs it (an address does). No password:
    // the confirmation asks for it beside what it signs.
    const looks = await page.evaluate(() => Array.from(document.querySelectorAll('#page_transfer input'), (e) => {
        const style = getComputedStyle(e);
        const width = parseFloat(style.width);
        return [e.id, e.type, e.readOnly, width === 300 ? '300px' : width > 300 ? 'wider' : style.width,
            style.backgroundColor];
    }));
    const grey = 'rgb(230, 230, 230)';
    assert.deepEqual(looks.map(([id, type, readOnly, width]) => [id, type, readOnly, width]), [
        ['transfer_input_selectedAdd', 'text', true, 'wider'],
        ['transfer_input_name', 'text', true, '300px'],
        ['transfer_input_balance', 'text', true, '300px'],
        ['transfer_input_fee', 'text', true, '300px'],
        ['transfer_input_toAddress', 'text', false, '300px'],
        ['transfer_input_amount', 'text', false, '300px'],
    ]);
    assert.deepEqual(looks.map((l) => l[4] === grey), [true, true, true, true, false, false]);

    // The shell's selector refills everything, the markup name shown as text.
    await page.locator('#add').selectOption(DEV[1].address);
    await waitForFill(page, await expectedFill(DEV[1].address, MARKUP_NAME));
    assert.equal(await page.locator('#page_transfer img:not(#transfer_qr)').count(), 0, 'no markup from the name');
    assert.equal(await page.locator('#main_chainid_text').textContent(), `链 ID ${ANVIL_CHAIN_ID}`);

    // Another page shows no chain id.
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => getCurrentPage() === 'qianbao');
    assert.equal(await page.locator('#main_chainid_text').textContent(), '');
    await assertNoPageErrors(s);
});

test('transfer page: a balance that cannot be read leaves balance and fee empty and shows why', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    await page.locator('#add').selectOption(DEV[0].address);
    await page.locator('#transfer').click();
    await waitForFill(page, await expectedFill(DEV[0].address, 'dev'));

    // A node that cuts every connection: it cannot be reached.
    const unreachable = await refusingNode(t);
    assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({ ethAddress: unreachable, language: 'en' }))).Code, 0);
    s.calls.length = 0;
    await page.locator('#add').selectOption(DEV[1].address);
    const text = await dialogStartingWith(page, `${await s.msg(17)}:`);
    assert.ok(text.length > (await s.msg(17)).length + 1, `the reason is shown: ${text}`);
    assert.deepEqual(await values(page, SHOWN), [DEV[1].address, MARKUP_NAME, '', '']);
    assert.ok(!s.calls.includes('doGetFee'), `no fee asked: ${s.calls}`);
    assert.equal(await page.locator('#main_chainid_text').textContent(), '', 'no answer, no chain id');
    await assertNoPageErrors(s);
});

const nonceOf = (address) => suite.anvil.rpc('eth_getTransactionCount', [address, 'latest']);

// The transfer page of the first account with the recipient and amount typed.
async function transferTyped(s, to, amount) {
    const { page } = s;
    if (await page.evaluate(() => getCurrentPage()) !== 'transfer') {
        await page.locator('#add').selectOption(DEV[0].address);
        await page.locator('#transfer').click();
        await waitForFill(page, await expectedFill(DEV[0].address, 'dev'));
    }
    await page.locator('#transfer_input_toAddress').fill(to);
    await page.locator('#transfer_input_amount').fill(amount);
}

const isRed = (color) => {
    const [r, g, b] = color.match(/[0-9]+/g).map(Number);
    return r >= 150 && g <= 60 && b <= 60;
};

// The wei count of a shown amount, "1.5 ETH (1500000000000000000 wei)" or
// "2000000000 wei (2 gwei)".
const weiOf = (text) => BigInt(text.match(/([0-9]+) wei/)[1]);

test('transfer page: the confirmation shows the exact transaction; Cancel and Escape send nothing; '
    + 'a wrong password keeps it; Confirm sends what it showed', async (t) => {
    const s = await started(t);
    const { page } = s;
    await transferTyped(s, DEV[1].address, '1.5');
    const filled = await expectedFill(DEV[0].address, 'dev');
    const nonce = await nonceOf(DEV[0].address);

    for (const how of ['button', 'Escape']) {
        s.calls.length = 0;
        await page.locator('#transfer_transfer').click();
        await waitForConfirm(page);
        assert.equal(await page.locator('#transfer_transfer').isDisabled(), true, 'no second send while it is open');
        await cancelConfirm(page, how);
        await callsSettled(page);
        assert.ok(!s.calls.includes('doSendPreviewed'), `${how}: ${s.calls}`);
        assert.equal(await nonceOf(DEV[0].address), nonce, `${how}: nothing sent`);
        assert.equal(await page.locator('#MyDiv').isVisible(), false, `${how}: nothing to report`);
        assert.equal(await page.locator('#transfer_transfer').isEnabled(), true);
    }

    // A double click previews once. What is shown: the whole addresses in
    // groups of four, the amount in ether and in wei, and the fee caps.
    s.calls.length = 0;
    s.requests.length = 0;
    await page.locator('#transfer_transfer').dblclick();
    const shown = await confirmShown(page);
    assert.deepEqual(s.requests.filter((r) => r.name === 'doPreviewSend').map((r) => r.args),
        [['doTransfer', JSON.stringify([DEV[0].address, DEV[1].address, '1.5'])]]);
    assert.equal(shown.title, 'Confirm the transaction');
    const rows = Object.fromEntries(shown.rows);
    assert.equal(rows.Network, 'Ethereum');
    assert.equal(rows['Chain ID'], ANVIL_CHAIN_ID);
    for (const [id, address] of [['from', DEV[0].address], ['to', DEV[1].address]]) {
        assert.match(shown.byId[id], /^0x[0-9a-fA-F]{4}( [0-9a-fA-F]{4}){9}$/, id);
        assert.equal(ungrouped(shown.byId[id]).toLowerCase(), address.toLowerCase(), id);
    }
    assert.equal(shown.byId.value, '1.5 ETH (1500000000000000000 wei)');
    assert.equal(shown.byId.nonce, BigInt(nonce).toString());
    assert.equal(shown.byId.gas, '21000');
    const maxFeePerGas = weiOf(shown.byId.maxfeepergas);
    const tip = weiOf(shown.byId.tip);
    assert.ok(maxFeePerGas >= tip && tip >= 0n, `${maxFeePerGas} / ${tip}`);
    assert.equal(weiOf(shown.byId.total), 1500000000000000000n + 21000n * maxFeePerGas, shown.byId.total);
    assert.deepEqual(shown.warnings, []);
    assert.match(shown.byId.simulation, /^succeeds/);

    // No password: said in the dialog, nothing asked of the native side.
    s.calls.length = 0;
    await confirmWith(page, '');
    assert.equal(await confirmFailure(page), await s.msg(33));
    assert.ok(!s.calls.includes('doSendPreviewed'), `${s.calls}`);

    // A wrong password: the failure inside the dialog, which stays usable.
    await confirmWith(page, 'wrong');
    const failure = await confirmFailure(page);
    assert.ok(failure.includes(`${await s.msg(16)}:could not decrypt key with given password`), failure);
    assert.equal(await page.locator('#sendconfirm_pass').inputValue(), '', 'emptied after a refusal');
    assert.equal(await page.locator('#MyDiv').isVisible(), false);
    assert.equal(await nonceOf(DEV[0].address), nonce, 'nothing sent');

    // A password the native side cannot take at all (it ends in half of a
    // surrogate pair): its refusal is shown inside the dialog too, without
    // the password.
    await page.evaluate(() => {
        document.getElementById('sendconfirm_pass').value = 'secretword' + String.fromCharCode(0xD83D);
    });
    await page.locator('#sendconfirm_confirm').click();
    const refused = await confirmFailure(page);
    assert.ok(refused.startsWith(`${await s.msg(1)}:`) && !refused.includes('secretword'), refused);
    assert.equal(await page.locator('#sendconfirm_pass').inputValue(), '');

    // The same preview, the right password, a double click: sent once.
    s.calls.length = 0;
    const before = BigInt(await suite.anvil.rpc('eth_getBalance', [DEV[1].address, 'latest']));
    await confirmWith(page, PASS, 'dblclick');
    const text = await dialogStartingWith(page, `${await s.msg(0)}:0x`);
    await confirmClosed(page);
    assert.deepEqual(s.calls.filter((n) => n === 'doSendPreviewed' || n === 'doTransfer'), ['doSendPreviewed']);
    const hash = text.slice(text.indexOf(':') + 1);
    assert.match(hash, /^0x[0-9a-f]{64}$/);

    // The mined transaction is what the dialog showed.
    const tx = await suite.anvil.rpc('eth_getTransactionByHash', [hash]);
    assert.equal(tx.type, '0x2');
    assert.equal(tx.from, ungrouped(shown.byId.from).toLowerCase());
    assert.equal(tx.to, ungrouped(shown.byId.to).toLowerCase());
    assert.equal(BigInt(tx.value), weiOf(shown.byId.value));
    assert.equal(BigInt(tx.nonce).toString(), shown.byId.nonce);
    assert.equal(BigInt(tx.gas).toString(), shown.byId.gas);
    assert.equal(BigInt(tx.maxFeePerGas), maxFeePerGas);
    assert.equal(BigInt(tx.maxPriorityFeePerGas), tip);
    assert.equal(BigInt(tx.chainId).toString(), ANVIL_CHAIN_ID);
    assert.equal(BigInt(await suite.anvil.rpc('eth_getBalance', [DEV[1].address, 'latest'])) - before, 1500000000000000000n);
    // The fields stay as they were; the dialog's password is emptied once used.
    assert.deepEqual(await values(page, [...SHOWN, 'transfer_input_toAddress', 'transfer_input_amount', 'sendconfirm_pass']),
        [...filled, DEV[1].address, '1.5', '']);
    await closeDialog(page);
    await assertNoPageErrors(s);
});

test('transfer page: a refused preview shows why and opens no confirmation; warnings are shown in red', async (t) => {
    const s = await started(t);
    const { page } = s;
    const nonce = await nonceOf(DEV[0].address);
    // Failures come back as the preview's message; the page validates nothing.
    for (const amount of ['', 'abc']) {
        await transferTyped(s, DEV[1].address, amount);
        s.calls.length = 0;
        await page.locator('#transfer_transfer').click();
        await waitForDialog(page, `${await s.msg(13)}:bad number`);
        // (A failure the dialog explains also fetches the labels of its sentence.)
        assert.deepEqual(s.calls.filter((name) => name !== 'doGetRes'), ['doPreviewSend'],
            `amount "${amount}" goes to the native side as typed`);
        assert.equal(await page.locator('#sendconfirm_box').isVisible(), false);
        await closeDialog(page);
    }

    // Each case shows exactly its warnings, each in red with the catalogue's text.
    const fresh = '0x' + Array.from({ length: 40 }, () => Math.floor(Math.random() * 10)).join('');
    const cases = [
        { to: DEV[1].address, amount: '0.1', codes: [] },
        { to: DEV[0].address, amount: '0.1', codes: ['self-recipient'] },
        // Never paid and not a contact either (the wallet's own accounts are known).
        { to: fresh, amount: '0.1', codes: ['empty-recipient', 'new-recipient'] },
        { to: DEV[1].address, amount: '1000000', codes: ['over-balance'] },
    ];
    const texts = {
        'self-recipient': await s.msg(49), 'over-balance': await s.msg(50), 'empty-recipient': await s.msg(53),
        'new-recipient': await s.msg(56),
    };
    for (const { to, amount, codes } of cases) {
        await transferTyped(s, to, amount);
        await page.locator('#transfer_transfer').click();
        const shown = await confirmShown(page);
        // The simulation of more than the balance may fail on the node too.
        const warnings = shown.warnings.filter((w) => !(amount === '1000000' && w.code === 'reverts'));
        assert.deepEqual(warnings.map((w) => w.code), codes, `${to} ${amount}`);
        for (const w of warnings) {
            assert.equal(w.text, texts[w.code]);
            assert.ok(isRed(w.color), `${w.code} in ${w.color}`);
        }
        if (amount !== '1000000') await cancelConfirm(page);
    }
    // Warned, and sent all the same: the node's own refusal, carried as text.
    await confirmWith(page, PASS);
    const refused = await dialogStartingWith(page, `${await s.msg(15)}:`);
    assert.ok(refused.length > (await s.msg(15)).length + 1, refused);
    assert.equal(await nonceOf(DEV[0].address), nonce, 'nothing was sent');
    await assertNoPageErrors(s);
});

test('transfer page: a node\'s simulation text is shown in the confirmation as text, never as markup', async (t) => {
    const hostile = 'execution reverted: <img src=x onerror="window.__hit=1"><b>bold</b> Safe\u202Egnp.exe';
    const proxy = await rpcProxy(suite.anvil.url, 'eth_call',
        () => new RpcErrorAnswer({ code: 3, message: hostile }));
    t.after(() => proxy.close());
    const s = await started(t, proxy.url);
    const { page } = s;
    await transferTyped(s, DEV[1].address, '0.25');
    await page.locator('#transfer_transfer').click();
    const shown = await confirmShown(page);
    assert.deepEqual(shown.warnings.map((w) => [w.code, w.text]), [['reverts', await s.msg(52)]]);
    assert.equal(shown.byId.simulation,
        'fails\nexecution reverted: <img src=x onerror="window.__hit=1"><b>bold</b> Safe[U+202E]gnp.exe');
    assert.equal(await page.locator('#sendconfirm_box img, #sendconfirm_box b').count(), 0, 'no markup from the node');
    assert.ok(isRed(await page.locator('#sendconfirm_simulation').evaluate((e) => getComputedStyle(e).color)));

    // The user may still send it; what lands is what was shown.
    await confirmWith(page, PASS, 'Enter');
    const text = await dialogStartingWith(page, `${await s.msg(0)}:0x`);
    const tx = await suite.anvil.rpc('eth_getTransactionByHash', [text.slice(text.indexOf(':') + 1)]);
    assert.equal(BigInt(tx.value), 250000000000000000n);
    assert.equal(BigInt(tx.nonce).toString(), shown.byId.nonce);
    await assertNoPageErrors(s);
});

test('transfer page: the confirmation speaks the language chosen, its warnings too', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    await transferTyped(s, DEV[0].address, '0.1');
    for (const language of ['zh-CN', 'zh-TW', 'en']) {
        const saved = JSON.parse(await host.call('doConfig', JSON.stringify({ ethAddress: suite.anvil.url, language })));
        assert.equal(saved.Code, 0);
        await page.evaluate(() => gReloadLabels());
        const main = JSON.parse(await host.call('doGetRes', 'main'));
        await page.locator('#transfer_transfer').click();
        const shown = await confirmShown(page);
        assert.equal(shown.title, main.main_confirm_title, language);
        const heads = shown.rows.map(([head]) => head);
        for (const key of ['main_confirm_network', 'main_confirm_from', 'main_confirm_to', 'main_confirm_nonce',
            'main_confirm_maxfee', 'main_confirm_warnings', 'main_confirm_simulation']) {
            assert.ok(heads.includes(main[key]), `${language}: ${key} "${main[key]}" in ${heads}`);
        }
        assert.deepEqual(await page.locator('#sendconfirm_buttons button').allTextContents(),
            [main.main_confirm_send, main.main_confirm_cancel], language);
        assert.equal(await page.locator('#sendconfirm_passlabel').textContent(), main.main_confirm_password);
        assert.deepEqual(shown.warnings.map((w) => [w.code, w.text]), [['self-recipient', await s.msg(49)]], language);
        await cancelConfirm(page);
    }
    await assertNoPageErrors(s);
});

test('transfer page: a send whose answer comes after the network was switched is still shown', async (t) => {
    const s = await started(t);
    const { page } = s;
    await transferTyped(s, DEV[1].address, '0.5');
    await page.locator('#transfer_transfer').click();
    await waitForConfirm(page);
    await page.locator('#sendconfirm_pass').fill(PASS);
    // The send is under way (held) when the user switches the network; the
    // native side answers the send first, then the switch.
    const release = s.holdCalls();
    s.calls.length = 0;
    await page.locator('#sendconfirm_confirm').click();
    await until(() => s.calls.includes('doSendPreviewed'));
    await page.locator('#main_net').selectOption('Polygon');
    await until(() => s.calls.includes('doChangeNet'));
    release();
    await page.waitForFunction(() => getCurrentPage() === 'qianbao');
    const text = await dialogStartingWith(page, `${await s.msg(0)}:0x`);
    const hash = text.slice(text.indexOf(':') + 1);
    // The wallet page of the new network has done its loading, and the
    // transaction id is still there until the user closes it.
    await callsSettled(page);
    await callsSettled(page);
    assert.equal(await page.locator('#dialogcontent').textContent(), text);
    assert.equal((await suite.anvil.rpc('eth_getTransactionByHash', [hash])).to, DEV[1].address.toLowerCase());
    await page.locator('#main_close').click();
    // What the switch had to say comes after it.
    await page.waitForFunction((shown) => document.getElementById('dialogcontent').textContent !== shown
        || document.getElementById('MyDiv').style.display === 'none', text);
    await assertNoPageErrors(s);
});

test('with no account in the selector nothing is looked up, and a send or a signature finds no account', async (t) => {
    const session = await openedPage(suite.browser, t);
    const { page, host, calls } = session;
    assert.equal(JSON.parse(await host.call('doConfig', JSON.stringify({ ethAddress: suite.anvil.url, language: 'en' }))).Code, 0);
    calls.length = 0;

    // The page fills itself after a short delay: wait for that fill to have
    // run (it counts its turns), then for every call it could have made.
    const turn = await page.evaluate(() => window.transfer_fillTurn ?? 0);
    await page.locator('#transfer').click();
    await page.locator('#transfer_input_selectedAdd').waitFor({ state: 'attached' });
    await page.waitForFunction((before) => (window.transfer_fillTurn ?? 0) > before, turn);
    await callsSettled(page);
    assert.deepEqual(await values(page, SHOWN), ['', '', '', '']);
    for (const name of ['doGetAccountName', 'doGetBalance', 'doGetFee']) assert.ok(!calls.includes(name), `${name}: ${calls}`);
    assert.equal(await page.locator('#MyDiv').isVisible(), false);

    const notFound = await host.call('doGetMsg', '27');
    await page.locator('#transfer_input_toAddress').fill(DEV[1].address);
    await page.locator('#transfer_input_amount').fill('1');
    await page.locator('#transfer_transfer').click();
    await waitForDialog(page, notFound);
    assert.equal(await page.locator('#sendconfirm_box').isVisible(), false, 'nothing to confirm');
    await closeDialog(page);

    await openTool(page, 'main_sign', 'signature');
    await page.locator('#info').fill('hello');
    await page.locator('#sigAss').fill(PASS);
    await page.locator('#signature_sign').click();
    await waitForDialog(page, notFound);
    assert.equal(await page.locator('#infosign').inputValue(), '');
    await assertNoPageErrors(session);
});

async function sendByHost(host, amount) {
    const answer = JSON.parse(await host.call('doTransfer', DEV[0].address, DEV[1].address, amount, PASS));
    assert.equal(answer.Code, 0, answer.Msg);
    return answer.Msg.slice(answer.Msg.indexOf(':') + 1);
}

test('query page: shows a found transaction as indented JSON and keeps hash and result', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const hash = await sendByHost(host, '0.25');
    await openTool(page, 'main_query', 'querytx');
    await page.waitForFunction(() => document.getElementById('querytx_txhash')?.textContent === 'TX Hash'
        && document.getElementById('querytx_query')?.textContent === 'Query');

    // An empty hash: code 29 and no native call.
    s.calls.length = 0;
    await page.locator('#querytx_query').click();
    await waitForDialog(page, await s.msg(29));
    assert.ok(!s.calls.includes('doQueryTx'), `calls: ${s.calls}`);
    await closeDialog(page);

    await page.locator('#txhash').fill(hash);
    await page.locator('#querytx_query').click();
    await page.waitForFunction(() => !!document.getElementById('txinfo')?.value);
    const shown = await page.locator('#txinfo').inputValue();
    const record = JSON.parse(shown);
    assert.equal(shown, JSON.stringify(record, null, 2), 'indented by two spaces per level');
    assert.ok(shown.includes('\n  "Transaction": {\n    '), shown.slice(0, 80));
    assert.equal(record.Transaction.hash, hash);
    assert.equal(BigInt(record.Transaction.value), 250000000000000000n);
    assert.equal(record.Transaction.type, '0x2');
    assert.equal(record.TransactionReceipt.status, '0x1');
    assert.equal(record.TransactionReceipt.transactionHash, hash);
    const node = await suite.anvil.rpc('eth_getTransactionByHash', [hash]);
    assert.equal(record.Transaction.nonce, node.nonce);
    assert.equal(await page.locator('#MyDiv').isVisible(), false);

    // An unknown hash answers a text that is not JSON: the record of the
    // previous hash goes, and the page says that nothing was found.
    await page.locator('#txhash').fill('0x' + '12'.repeat(32));
    s.calls.length = 0;
    await page.locator('#querytx_query').click();
    await until(() => s.calls.includes('doQueryTx'));
    // Answered after the page's own call: the page has its answer by then.
    assert.equal(await host.call('doQueryTx', '0x' + '12'.repeat(32)), 'not found');
    await callsSettled(page);
    await waitForDialog(page, 'No transaction was found for this hash');
    assert.equal(await page.locator('#txinfo').inputValue(), '', 'no record under the unknown hash');
    await closeDialog(page);

    // Away and back: hash and result unchanged, the block never rebuilt.
    await page.locator('#txhash').fill(hash);
    await page.locator('#querytx_query').click();
    await page.waitForFunction((h) => document.getElementById('txinfo')?.value.includes(h), hash);
    assert.equal(await page.locator('#txinfo').inputValue(), shown);
    await page.evaluate(() => { document.getElementById('page_querytx').dataset.kept = 'yes'; });
    await page.locator('#transfer').click();
    await pageShown(page, 'transfer');
    await page.locator('#qianbao').click();
    await pageShown(page, 'qianbao');
    await openTool(page, 'main_query', 'querytx');
    assert.equal(await page.evaluate(() => document.getElementById('page_querytx').dataset.kept), 'yes');
    assert.equal(await page.locator('#txhash').inputValue(), hash);
    assert.equal(await page.locator('#txinfo').inputValue(), shown);
    assert.equal(await page.locator('#querytx_query').textContent(), 'Query');
    // The revisited page still queries.
    const second = await sendByHost(host, '0.5');
    await page.locator('#txhash').fill(second);
    await page.locator('#querytx_query').click();
    await page.waitForFunction((h) => document.getElementById('txinfo')?.value.includes(h), second);
    assert.equal(JSON.parse(await page.locator('#txinfo').inputValue()).Transaction.hash, second);
    await assertNoPageErrors(s);
});

// r || s || recovery id of Keccak-256 of the text, by a standard Ethereum library.
function referenceSignature(key, text) {
    return execFileSync('node', [path.join(SOURCE_DIR, 'tests/peers/scripts/sign-text-hash.mjs'), key, text],
        { encoding: 'utf8' });
}

test('signature page: signs, verifies, and a tampered text fails', async (t) => {
    const s = await started(t);
    const { page } = s;
    await page.locator('#add').selectOption(DEV[0].address);
    await openTool(page, 'main_sign', 'signature');
    const labels = { signature_infomation: 'Information to be signed', signature_acc: 'Password',
        signature_sign: 'Sign', signature_verify: 'Verify' };
    // The labels arrive with the page's own call for them.
    await page.waitForFunction((want) => Object.entries(want)
        .every(([id, text]) => document.getElementById(id)?.textContent === text), labels);

    const code29 = await s.msg(29);
    // Empty text or password: code 29, no native call; the old signature is emptied.
    const emptyCases = [
        { info: '', pass: PASS, press: '#signature_sign' },
        { info: 'hello', pass: '', press: '#signature_sign' },
        { info: '', sign: 'aa', press: '#signature_verify' },
        { info: 'hello', sign: '', press: '#signature_verify' },
    ];
    for (const c of emptyCases) {
        await page.locator('#info').fill(c.info);
        await page.locator('#sigAss').fill(c.pass ?? '');
        await page.locator('#infosign').fill(c.sign ?? 'stale');
        s.calls.length = 0;
        await page.locator(c.press).click();
        await waitForDialog(page, code29);
        assert.ok(!s.calls.some((n) => n.startsWith('doSignature')), `${JSON.stringify(c)}: ${s.calls}`);
        if (c.press === '#signature_sign') assert.equal(await page.locator('#infosign').inputValue(), '');
        await closeDialog(page);
    }

    // A text with markup and line breaks, signed as its exact bytes.
    const text = 'pay <b>Bob</b> & "Alice"\n2 ETH <script>window.__hit=1</script>';
    await page.locator('#info').fill(text);
    await page.locator('#sigAss').fill(PASS);
    await page.locator('#signature_sign').click();
    await page.waitForFunction(() => !!document.getElementById('infosign')?.value);
    const signature = await page.locator('#infosign').inputValue();
    assert.equal(signature, referenceSignature(DEV[0].key, text));
    assert.equal(await page.locator('#info').inputValue(), text);
    assert.equal(await page.locator('#sigAss').inputValue(), '', 'the password is emptied once used');
    assert.equal(await page.locator('#MyDiv').isVisible(), false);

    const success = await s.msg(0);
    const failed = await s.msg(1);
    s.calls.length = 0;
    await page.locator('#signature_verify').click();
    await waitForDialog(page, success);
    assert.deepEqual(s.calls, ['doSignatureVerify', 'doWebLog'], 'the answer is logged');
    await closeDialog(page);

    // Tampered text, tampered signature, another selected account: all fail.
    const failures = [
        { info: text + '.', sign: signature, account: DEV[0].address, shows: failed },
        { info: text, sign: signature.slice(0, -2) + '1b', account: DEV[0].address,
            shows: `${failed}:invalid signature recovery id` },
        { info: text, sign: signature, account: DEV[1].address, shows: failed },
    ];
    for (const c of failures) {
        await page.locator('#add').selectOption(c.account);
        await page.locator('#info').fill(c.info);
        await page.locator('#infosign').fill(c.sign);
        await page.locator('#signature_verify').click();
        await waitForDialog(page, c.shows);
        await closeDialog(page);
    }

    // A wrong password: the reason in the dialog, no signature.
    await page.locator('#add').selectOption(DEV[0].address);
    await page.locator('#info').fill(text);
    await page.locator('#sigAss').fill('wrong');
    await page.locator('#signature_sign').click();
    await waitForDialog(page, `${failed}:could not decrypt key with given password`);
    assert.equal(await page.locator('#infosign').inputValue(), '');
    assert.equal(await page.locator('#sigAss').inputValue(), '', 'emptied after a refusal');
    await assertNoPageErrors(s);
});
