// The invoke page in a real browser, against the real native side and a
// real Ethereum node (anvil), with contracts compiled by solc.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import { cancelConfirm, confirmShown, confirmWith, ungrouped } from './confirm_steps.mjs';
import {
    brokenWords, chooseFunction, contractFiles, contractFolder, contractSuite, deployDirect, formRows, HOSTILE_SYMBOL,
    isShown as shown, MARKUP, parserMessage, previewsOf, requestsOf, selectOptions as options, sentTransaction,
    startedWithAccounts, uintArgument,
} from './contract_fixture.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, pageShown, rowAction, SOURCE_DIR, waitForDialog,
} from './harness.mjs';

const suite = contractSuite();

// An ABI in which the node side and the page pick different entries for
// "pair": the untyped entry (a function, as the ABI format has it) comes
// first and declares one output, the page lists only the typed entry, with
// two. The contract answers both words; the native side reads one.
const PAIR_ABI = [
    { name: 'pair', inputs: [], outputs: [{ name: 'first', type: 'uint256' }], stateMutability: 'view' },
    {
        type: 'function', name: 'pair', inputs: [], stateMutability: 'view',
        outputs: [{ name: 'first', type: 'uint256' }, { name: 'second', type: 'uint256' }],
    },
];

// The contract folder of these tests, the TestToken (1.5 tokens of 6
// decimals unless `supply` says otherwise, all the deployer's) and the Probe on the chain, and the main page
// with the first development account selected.
async function started(t, { prepare, files = {}, supply = 1500000 } = {}) {
    const { compiled, anvil } = suite;
    const folder = contractFolder(t, {
        ...contractFiles(compiled, ['TestToken', 'Probe']),
        'Pair.abi': JSON.stringify(PAIR_ABI),
        ...files,
    });
    const token = await deployDirect(anvil, compiled.TestToken.bin, uintArgument(supply));
    const probe = await deployDirect(anvil, compiled.Probe.bin);
    const session = await startedWithAccounts(suite, t, {
        settings: { contractDir: folder },
        prepare: prepare && ((host) => prepare(host, { token, probe })),
    });
    return { ...session, token, probe, folder };
}

async function openInvoke(page) {
    await page.locator('#tools').click();
    await page.locator('#main_invoke').click();
    await pageShown(page, 'invokecontract');
    await page.waitForFunction(() => document.getElementById('invokecontract_load')?.textContent === 'Load'
        && document.getElementById('abiFile').options.length > 0);
}

// Load reads the ABI list, then the chosen ABI again (a second call made once
// the first is answered): waits for both.
async function loadAbiList(page) {
    await page.locator('#invokecontract_load').click();
    await callsSettled(page);
    await callsSettled(page);
}

async function chooseAbi(page, name) {
    await page.locator('#abiFile').selectOption(name);
    await callsSettled(page);
}

async function fillInputs(page, values) {
    for (const [i, value] of values.entries()) await page.locator(`#invokecontract_in${i}`).fill(value);
}

// The contract's own name of the chosen function, and its input form's names.
const chosenFunction = (page) => page.evaluate(() => {
    const select = document.getElementById('contractFunc');
    return select.selectedIndex < 0 ? '' : select.options[select.selectedIndex].text;
});
const inputNames = async (page) => (await formRows(page, 'paramterTable')).map((row) => row[0]);

const outputs = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#outTable input'), (f) => f.value));

// The hash of the transaction the dialog reports.
async function sentHash(session) {
    return (await sentTransaction(session, suite.anvil)).transactionHash;
}

async function read(host, contract, abi, name, args) {
    const answer = JSON.parse(await host.call('doReadContract', DEV[0].address, contract, abi, name, JSON.stringify(args)));
    assert.equal(answer.Code, 0, answer.Msg);
    return JSON.parse(answer.Msg);
}

test('invoke page: the ABI choices; a view function is queried and its outputs filled; code 32 for a missing one',
    async (t) => {
        const s = await started(t);
        const { page, host, token } = s;
        await openInvoke(page);

        const abis = JSON.parse(JSON.parse(await host.call('doGetAbiFile')).Msg);
        assert.deepEqual([...abis].sort(), ['Pair.abi', 'Probe.abi', 'TestToken.abi']);
        assert.deepEqual(await options(page, 'abiFile'), ['', 'ERC20', 'ERC721', 'Pair.abi', 'Probe.abi', 'TestToken.abi']);
        assert.deepEqual(await options(page, 'contractFunc'), [], 'no ABI, no function');
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), 'Query');
        assert.equal(await shown(page, 'outTableDiv'), false);
        assert.equal(await shown(page, 'assDiv'), false);

        // No function: code 31; no address: code 29; neither reaches the node.
        await page.locator('#caddress').fill(token);
        await page.locator('#invokecontract_invoke').click();
        await waitForDialog(page, await s.msg(31));
        await closeDialog(page);

        // The built-in token ABI offers its functions in ABI order.
        await chooseAbi(page, 'ERC20');
        const erc20 = JSON.parse(JSON.parse(await host.call('doLoadABI', 'ERC20')).Msg);
        assert.deepEqual(await options(page, 'contractFunc', 'text'),
            erc20.filter((e) => e.type === 'function').map((e) => e.name));
        await chooseFunction(page, 'balanceOf');
        const balanceOf = erc20.find((e) => e.name === 'balanceOf');
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), 'Query');
        assert.equal(await shown(page, 'outTableDiv'), true);
        assert.equal(await shown(page, 'assDiv'), false);
        assert.deepEqual(await formRows(page, 'paramterTable'), [[balanceOf.inputs[0].name, '', 'address', '0x…']]);
        assert.deepEqual(await formRows(page, 'outTable'), balanceOf.outputs.map((o) => [o.name, '', o.type, '']));

        await page.locator('#caddress').fill('');
        await page.locator('#invokecontract_invoke').click();
        await waitForDialog(page, await s.msg(29));
        await closeDialog(page);
        assert.deepEqual(requestsOf(s, 'doReadContract'), []);

        // Read in whole tokens through the built-in ABI, in base units through the file.
        await page.locator('#caddress').fill(token);
        await fillInputs(page, [DEV[0].address]);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction(() => !!document.getElementById('invokecontract_out0')?.value);
        assert.deepEqual(await outputs(page), ['1.5']);
        assert.deepEqual(requestsOf(s, 'doReadContract'),
            [[DEV[0].address, token, 'ERC20', 'balanceOf', JSON.stringify([DEV[0].address])]]);
        await chooseAbi(page, 'TestToken.abi');
        await chooseFunction(page, 'balanceOf');
        await fillInputs(page, [DEV[0].address]);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction(() => document.getElementById('invokecontract_out0')?.value === '1500000');

        // A function without inputs is called with "[]".
        s.requests.length = 0;
        await chooseFunction(page, 'name');
        assert.deepEqual(await formRows(page, 'paramterTable'), []);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction(() => document.getElementById('invokecontract_out0')?.value === 'Test Token');
        assert.deepEqual(requestsOf(s, 'doReadContract'), [[DEV[0].address, token, 'TestToken.abi', 'name', '[]']]);

        // Overloads: each is offered, and the one chosen gets its own form.
        await page.locator('#caddress').fill(s.probe);
        await chooseAbi(page, 'Probe.abi');
        const picks = await page.evaluate(() => Array.from(document.getElementById('contractFunc').options)
            .flatMap((o, i) => (o.text === 'pick' ? [i] : [])));
        assert.equal(picks.length, 2);
        await page.locator('#contractFunc').selectOption({ index: picks[1] });
        assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[0]), ['a', 'b']);
        await fillInputs(page, ['2', '3']);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction(() => !!document.getElementById('invokecontract_out0')?.value);
        assert.deepEqual(await outputs(page), ['5']);
        await page.locator('#contractFunc').selectOption({ index: picks[0] });
        assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[0]), ['a']);

        // Two outputs, one answered: the first filled, code 32 shown.
        await page.locator('#caddress').fill(s.probe);
        await chooseAbi(page, 'Pair.abi');
        assert.deepEqual(await options(page, 'contractFunc', 'text'), ['pair']);
        assert.deepEqual(await formRows(page, 'outTable'), [['first', '', 'uint256', ''], ['second', '', 'uint256', '']]);
        await page.locator('#invokecontract_invoke').click();
        await waitForDialog(page, await s.msg(32));
        assert.deepEqual(await outputs(page), ['7', '']);
        await closeDialog(page);

        // A failing read shows its reason and leaves the outputs empty.
        await page.locator('#caddress').fill('0x' + '00'.repeat(19) + '01');
        await page.locator('#invokecontract_invoke').click();
        await waitForDialog(page, `${await s.msg(25)}:result null`);
        assert.deepEqual(await outputs(page), ['', '']);
        await assertNoPageErrors(s);
    });

// The call data a standard Ethereum library makes of the page texts.
function referenceCall(signature, args) {
    const out = execFileSync('node', [path.join(SOURCE_DIR, 'tests/peers/scripts/abi-encode.mjs')],
        { input: JSON.stringify([{ signature, args }]), encoding: 'utf8' });
    return JSON.parse(out)[0].data;
}

// The rows of the shown confirmation, {label: value}, and its values by id.
async function confirmation(page) {
    const shownNow = await confirmShown(page);
    return { rows: Object.fromEntries(shownNow.rows), byId: shownNow.byId };
}

const nonceOf = async (address) => BigInt(await suite.anvil.rpc('eth_getTransactionCount', [address, 'latest']));

test('invoke page: a payment is confirmed before it is sent; Cancel sends nothing, Confirm sends what was shown',
    async (t) => {
        const s = await started(t, { supply: 10000000 });
        const { page, host, token } = s;
        await openInvoke(page);
        await page.locator('#caddress').fill(token);
        await chooseAbi(page, 'ERC20');
        await chooseFunction(page, 'transfer');
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), 'Invoke');
        assert.equal(await shown(page, 'outTableDiv'), false);
        assert.equal(await page.locator('#page_invokecontract input[type="password"]').count(), 0,
            'the password is asked by the confirmation');
        await fillInputs(page, [DEV[1].address, '2.5']);
        const nonce = await nonceOf(DEV[0].address);

        // A double click previews once; Cancel sends nothing and keeps the form.
        await page.locator('#invokecontract_invoke').dblclick();
        await cancelConfirm(page);
        await callsSettled(page);
        const previewed = [DEV[0].address, token, 'ERC20', 'transfer', JSON.stringify([DEV[1].address, '2.5'])];
        assert.deepEqual(previewsOf(s, 'doInvokeContract'), [previewed]);
        assert.ok(!s.calls.includes('doSendPreviewed') && !s.calls.includes('doInvokeContract'), `calls: ${s.calls}`);
        assert.equal(await nonceOf(DEV[0].address), nonce);
        assert.equal(await page.locator('#MyDiv').isVisible(), false);
        assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[1]), [DEV[1].address, '2.5']);

        // 2.5 tokens of 6 decimals: 2500000 base units, the decimals named.
        await page.locator('#invokecontract_invoke').click();
        const { rows, byId } = await confirmation(page);
        assert.equal(rows.Decimals, '6');
        assert.equal(rows['Token amount'], '2.5 TTK (2500000 base units)');
        assert.equal(rows.Function, 'transfer(address,uint256)');
        assert.equal(rows.Arguments, `${DEV[1].address}\n2500000`);
        const shownTx = {
            to: ungrouped(byId.to).toLowerCase(),
            nonce: byId.nonce,
            gas: byId.gas,
            maxFeePerGas: byId.maxfeepergas.split(' ')[0],
            tip: byId.tip.split(' ')[0],
            value: byId.value.split(' ')[0],
            chainId: rows['Chain ID'],
        };

        // Confirm: the transaction on the chain is the one shown, sent once.
        await confirmWith(page, PASS);
        const tx = await suite.anvil.rpc('eth_getTransactionByHash', [await sentHash(s)]);
        assert.deepEqual(shownTx, {
            to: token.toLowerCase(),
            nonce: BigInt(tx.nonce).toString(),
            gas: BigInt(tx.gas).toString(),
            maxFeePerGas: BigInt(tx.maxFeePerGas).toString(),
            tip: BigInt(tx.maxPriorityFeePerGas).toString(),
            value: '0',
            chainId: BigInt(tx.chainId).toString(),
        });
        assert.equal(tx.to, token.toLowerCase());
        assert.equal(BigInt(tx.nonce), nonce);
        assert.equal(tx.input, referenceCall('transfer(address,uint256)', [DEV[1].address, '2500000']));
        assert.equal(requestsOf(s, 'doSendPreviewed').length, 1);
        assert.ok(!s.calls.includes('doInvokeContract'));
        assert.equal(await nonceOf(DEV[0].address), nonce + 1n);
        assert.deepEqual(await read(host, token, 'TestToken.abi', 'balanceOf', [DEV[1].address]), ['2500000']);
        // The payment is not left filled in to be sent again.
        assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[1]), ['', '']);
        await assertNoPageErrors(s);
    });

test('invoke page: a token\'s markup and direction controls reach the confirmation as text', async (t) => {
    const s = await started(t);
    const { page } = s;
    const hostile = await deployDirect(suite.anvil, suite.compiled.HostileToken.bin, uintArgument(2000000));
    await openInvoke(page);
    await page.locator('#caddress').fill(hostile);
    await chooseAbi(page, 'ERC20');
    await chooseFunction(page, 'transfer');
    await fillInputs(page, [DEV[1].address, '1']);
    await page.locator('#invokecontract_invoke').click();
    const { rows } = await confirmation(page);
    const visible = await page.evaluate((text) => gVisibleText(text), HOSTILE_SYMBOL);
    assert.ok(visible.includes('[U+202E]'), visible);
    assert.equal(rows.Token.split('\n')[0], visible);
    assert.equal(rows['Token amount'], `1 ${visible} (1000000 base units)`);
    assert.equal(await page.locator('#sendconfirm_box img').count(), 0);
    assert.ok(!(await page.locator('#sendconfirm_table').textContent()).includes('\u202E'));
    await cancelConfirm(page);
    await assertNoPageErrors(s);
});

test('invoke page: a call with a bool and an array, and one without inputs, are sent as confirmed', async (t) => {
    const s = await started(t);
    const { page, host, probe } = s;
    await openInvoke(page);
    await page.locator('#caddress').fill(probe);
    await chooseAbi(page, 'Probe.abi');
    await chooseFunction(page, 'setAll');
    assert.deepEqual(await formRows(page, 'paramterTable'),
        [['f', '', 'bool', 'true / false'], ['list', '', 'address[]', '["0x…","0x…"]']]);
    const list = JSON.stringify([DEV[0].address, DEV[1].address]);
    await fillInputs(page, ['true', list]);
    await page.locator('#invokecontract_invoke').click();
    await confirmWith(page, PASS);
    const hash = await sentHash(s);
    const tx = await suite.anvil.rpc('eth_getTransactionByHash', [hash]);
    assert.equal(tx.to, probe.toLowerCase());
    assert.equal(tx.input, referenceCall('setAll(bool,address[])', ['true', [DEV[0].address, DEV[1].address]]));
    await closeDialog(page);

    // Read back on the page: a view function with two outputs.
    await chooseFunction(page, 'state');
    assert.deepEqual(await formRows(page, 'outTable'), [['f', '', 'bool', ''], ['list', '', 'address[]', '']]);
    await page.locator('#invokecontract_invoke').click();
    await page.waitForFunction(() => !!document.getElementById('invokecontract_out1')?.value);
    assert.deepEqual(await outputs(page), ['true', list]);

    // A writing function without inputs: its fee estimated, then sent with "[]".
    await chooseFunction(page, 'bump');
    assert.deepEqual(await formRows(page, 'paramterTable'), []);
    assert.equal(await shown(page, 'assDiv'), true);
    await page.locator('#invokecontract_estimate').click();
    await page.waitForFunction(() => !!document.getElementById('invokecontract_input_fee')?.value);
    const bump = suite.compiled.Probe.abi.find((e) => e.name === 'bump');
    assert.equal(await page.locator('#invokecontract_input_fee').inputValue(),
        JSON.parse(await host.call('doInvokeEstimate', DEV[0].address, probe, JSON.stringify([bump]), '[]')).Msg);
    assert.ok(await page.evaluate(() => {
        const fee = document.getElementById('invokecontract_input_fee');
        return fee.scrollWidth <= fee.clientWidth && fee.title === fee.value;
    }), 'the fee is shown whole');
    await page.locator('#invokecontract_invoke').click();
    await confirmWith(page, PASS);
    await sentHash(s);
    assert.deepEqual(previewsOf(s, 'doInvokeContract').at(-1), [DEV[0].address, probe, 'Probe.abi', 'bump', '[]']);
    assert.deepEqual(await read(host, probe, 'Probe.abi', 'bumps', []), ['1']);
    await closeDialog(page);

    // A value of the wrong form is refused by the preview: no confirmation, nothing sent.
    await chooseFunction(page, 'setAll');
    await fillInputs(page, ['yes', list]);
    const before = await nonceOf(DEV[0].address);
    await page.locator('#invokecontract_invoke').click();
    await dialogStartingWith(page, `${await s.msg(24)}:`);
    assert.equal(await page.locator('#sendconfirm_box').isVisible(), false);
    assert.equal(await nonceOf(DEV[0].address), before);
    await assertNoPageErrors(s);
});

// Opens the invoke page from the Contract Asset row of `address`.
async function invokeFromRow(page, address) {
    await page.locator('#contractasset').click();
    await page.waitForFunction((wanted) => getCurrentPage() === 'contractasset'
        && Array.from(document.querySelectorAll('#assetTable input[id^="address"]')).some((f) => f.value === wanted),
    address);
    const n = await page.evaluate((wanted) => Array.from(document.querySelectorAll('#assetTable input[id^="address"]'))
        .find((f) => f.value === wanted).id.slice('address'.length), address);
    await rowAction(page, `contractasset_button${n}`, 'Inovke', { entries: ['Inovke', 'Delete'] });
    await page.waitForFunction((wanted) => getCurrentPage() === 'invokecontract'
        && document.getElementById('caddress')?.value === wanted, address);
    await callsSettled(page);
}

test('invoke page: kept with its function and arguments for the same contract, emptied for another one',
    async (t) => {
        let other;
        const s = await started(t, {
            async prepare(host, { token }) {
                other = await deployDirect(suite.anvil, suite.compiled.TestToken.bin, uintArgument(1000000));
                for (const [address, name] of [[token, 'TTK'], [other, 'OTK']]) {
                    const request = { type: 'ERC20', address, name, from: DEV[0].address };
                    assert.equal(JSON.parse(await host.call('doImportContract', JSON.stringify(request))).Code, 0);
                }
            },
        });
        const { page, token } = s;
        const balances = async () => [await read(s.host, token, 'ERC20', 'balanceOf', [DEV[1].address]),
            await read(s.host, other, 'ERC20', 'balanceOf', [DEV[1].address])];
        const before = await balances();

        // A payment typed for the first token, not sent.
        await invokeFromRow(page, token);
        await page.evaluate(() => { document.getElementById('page_invokecontract').dataset.kept = 'yes'; });
        await chooseAbi(page, 'ERC20');
        await chooseFunction(page, 'transfer');
        await fillInputs(page, [DEV[1].address, '0.5']);

        // The same contract again, from the menu: the kept page as it was.
        await page.locator('#qianbao').click();
        await pageShown(page, 'qianbao');
        await openInvoke(page);
        assert.equal(await page.evaluate(() => document.getElementById('page_invokecontract').dataset.kept), 'yes');
        assert.equal(await page.locator('#caddress').inputValue(), token);
        assert.equal(await chosenFunction(page), 'transfer');
        assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[1]), [DEV[1].address, '0.5']);

        // Another token's row: its address, and nothing of the payment left to send to it.
        await invokeFromRow(page, other);
        assert.equal(await page.evaluate(() => document.getElementById('page_invokecontract').dataset.kept), 'yes');
        assert.equal(await page.locator('#abiFile').inputValue(), 'ERC20', 'the ABI stays chosen');
        assert.equal(await chosenFunction(page), '');
        assert.deepEqual(await formRows(page, 'paramterTable'), []);
        assert.equal(await shown(page, 'assDiv'), false);
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), 'Query');
        await page.locator('#invokecontract_invoke').click();
        await waitForDialog(page, await s.msg(31));
        await closeDialog(page);
        assert.ok(!s.calls.includes('doInvokeContract') && !s.calls.includes('doPreviewSend'), `calls: ${s.calls}`);
        assert.deepEqual(await balances(), before);

        // The page works for the new contract: its own balance read.
        await chooseFunction(page, 'balanceOf');
        await fillInputs(page, [DEV[0].address]);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction(() => document.getElementById('invokecontract_out0')?.value === '1');

        // A typed address is replaced by the handed one when the page is
        // shown again from the menu: another contract, so the function goes.
        await page.locator('#caddress').fill(token);
        await page.locator('#qianbao').click();
        await pageShown(page, 'qianbao');
        await openInvoke(page);
        assert.equal(await page.locator('#caddress').inputValue(), other);
        assert.equal(await chosenFunction(page), '');
        assert.deepEqual(await formRows(page, 'outTable'), []);
        await assertNoPageErrors(s);
    });

// Functions that change nothing are read, whatever form the ABI gives that
// in; a function of the older form without "constant" is still sent.
const MUTABILITY_CASES = [
    { what: 'pure', abi: 'Probe.abi', func: 'twice', inputs: ['21'], outputs: ['42'] },
    { what: 'constant, older ABI form', abi: 'Legacy.abi', func: 'pair', inputs: [], outputs: ['7', '8'] },
    { what: 'not constant, older ABI form', abi: 'Legacy.abi', func: 'bump', write: true },
];

const LEGACY_ABI = [
    {
        type: 'function', name: 'pair', constant: true, inputs: [],
        outputs: [{ name: 'first', type: 'uint256' }, { name: 'second', type: 'uint256' }],
    },
    { type: 'function', name: 'bump', constant: false, inputs: [], outputs: [] },
];

test('invoke page: view, pure and constant functions are read and their outputs shown, never sent', async (t) => {
    const s = await started(t, { files: { 'Legacy.abi': JSON.stringify(LEGACY_ABI) } });
    const { page, probe } = s;
    await openInvoke(page);
    await page.locator('#caddress').fill(probe);
    const nonce = await suite.anvil.rpc('eth_getTransactionCount', [DEV[0].address, 'latest']);
    for (const c of MUTABILITY_CASES) {
        await chooseAbi(page, c.abi);
        await chooseFunction(page, c.func);
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), c.write ? 'Invoke' : 'Query', c.what);
        assert.equal(await shown(page, 'outTableDiv'), !c.write, c.what);
        assert.equal(await shown(page, 'assDiv'), Boolean(c.write), c.what);
        if (c.write) continue;
        s.requests.length = 0;
        await fillInputs(page, c.inputs);
        await page.locator('#invokecontract_invoke').click();
        await page.waitForFunction((count) => document.querySelectorAll('#outTable input').length === count
            && Array.from(document.querySelectorAll('#outTable input')).every((f) => f.value !== ''), c.outputs.length);
        assert.deepEqual(await outputs(page), c.outputs, c.what);
        assert.deepEqual(requestsOf(s, 'doReadContract'),
            [[DEV[0].address, probe, c.abi, c.func, JSON.stringify(c.inputs)]], c.what);
        assert.ok(!s.calls.includes('doInvokeContract') && !s.calls.includes('doPreviewSend'), `${c.what}: ${s.calls}`);
    }
    assert.equal(await suite.anvil.rpc('eth_getTransactionCount', [DEV[0].address, 'latest']), nonce, 'nothing sent');
    await assertNoPageErrors(s);
});

test('invoke page: ABI names and types are text; an ABI that is not JSON shows why and empties the forms',
    async (t) => {
        const hostile = [{
            type: 'function', name: MARKUP, stateMutability: 'view',
            inputs: [{ name: MARKUP, type: `uint256${MARKUP}` }, { name: 'rows', type: 'uint256[][]' }],
            outputs: [{ name: MARKUP, type: 'tuple[]', components: [{ name: 'a', type: 'bytes' }, { name: 'b', type: MARKUP }] }],
        }];
        const s = await started(t, { files: { 'Hostile.abi': JSON.stringify(hostile), 'Broken.abi': '[{"type":' } });
        const { page } = s;
        await openInvoke(page);
        await chooseAbi(page, 'Hostile.abi');
        assert.deepEqual(await options(page, 'contractFunc', 'text'), [MARKUP]);
        assert.deepEqual(await formRows(page, 'paramterTable'), [
            [MARKUP, '', `uint256${MARKUP}`, '…'],
            ['rows', '', 'uint256[][]', '[["1","1"],["1","1"]]'],
        ]);
        assert.deepEqual(await formRows(page, 'outTable'), [[MARKUP, '', `tuple(bytes,${MARKUP})[]`, '']]);
        assert.equal(await page.locator('#page_invokecontract img').count(), 0);

        await chooseAbi(page, 'Broken.abi');
        await waitForDialog(page, await parserMessage(page, '[{"type":'));
        assert.deepEqual(await options(page, 'contractFunc'), []);
        assert.deepEqual(await formRows(page, 'paramterTable'), []);
        assert.deepEqual(await formRows(page, 'outTable'), []);
        assert.equal(await shown(page, 'outTableDiv'), false);
        assert.equal(await shown(page, 'assDiv'), false);
        await closeDialog(page);

        // A file that cannot be read: the reason, and no function of the previous ABI left.
        await chooseAbi(page, 'Probe.abi');
        assert.ok((await options(page, 'contractFunc')).length > 0);
        await page.evaluate(() => {
            const select = document.getElementById('abiFile');
            select.appendChild(new Option('Missing.abi', 'Missing.abi'));
        });
        await chooseAbi(page, 'Missing.abi');
        await dialogStartingWith(page, `${await s.msg(20)}:`);
        assert.deepEqual(await options(page, 'contractFunc'), []);
        assert.deepEqual(await formRows(page, 'paramterTable'), []);
        await assertNoPageErrors(s);
    });


test('invoke page: ABI files in name order; Load lists them again and keeps the chosen ABI and function',
    async (t) => {
        const none = JSON.stringify([]);
        const s = await started(t, { files: { 'token10.abi': none, 'Token9.abi': none, 'alpha.abi': none } });
        const { page, folder } = s;
        await openInvoke(page);
        const sorted = ['alpha.abi', 'Pair.abi', 'Probe.abi', 'TestToken.abi', 'Token9.abi', 'token10.abi'];
        assert.deepEqual(await options(page, 'abiFile'), ['', 'ERC20', 'ERC721', ...sorted]);

        // The second "pick" (two inputs) of the Probe, with a value typed.
        await chooseAbi(page, 'Probe.abi');
        const picks = await page.evaluate(() => Array.from(document.getElementById('contractFunc').options)
            .flatMap((o, i) => (o.text === 'pick' ? [i] : [])));
        await page.locator('#contractFunc').selectOption({ index: picks[1] });
        assert.deepEqual(await inputNames(page), ['a', 'b']);

        // A file added to the folder shows after Load; the choice stays.
        writeFileSync(path.join(folder, 'Beta.abi'), none);
        await loadAbiList(page);
        assert.deepEqual(await options(page, 'abiFile'),
            ['', 'ERC20', 'ERC721', 'alpha.abi', 'Beta.abi', ...sorted.slice(1)]);
        assert.equal(await page.locator('#abiFile').inputValue(), 'Probe.abi');
        assert.equal(await page.locator('#contractFunc').inputValue(), String(
            JSON.parse(JSON.parse(await s.host.call('doLoadABI', 'Probe.abi')).Msg)
                .findLastIndex((e) => e.type === 'function' && e.name === 'pick')));
        assert.deepEqual(await inputNames(page), ['a', 'b']);

        // A built-in ABI and a writing function: the same.
        await chooseAbi(page, 'ERC20');
        await chooseFunction(page, 'transfer');
        await loadAbiList(page);
        assert.equal(await page.locator('#abiFile').inputValue(), 'ERC20');
        assert.equal(await chosenFunction(page), 'transfer');
        assert.equal(await shown(page, 'assDiv'), true);
        assert.equal(await page.locator('#invokecontract_invoke').textContent(), 'Invoke');
        assert.deepEqual(await brokenWords(page, '#page_invokecontract'), []);
        await assertNoPageErrors(s);
    });

test('invoke page: long names and types wrap between words, a huge name within the form\'s bounds', async (t) => {
    const wide = [{
        type: 'function', name: 'wide', stateMutability: 'view',
        inputs: [
            { name: 'recipientAddresses', type: 'address[]' },
            { name: 'pair', type: 'tuple[]', components: [{ name: 'who', type: 'address' }, { name: 'ok', type: 'bool' }] },
            { name: 'n'.repeat(400), type: 'uint256' },
        ],
        outputs: [{
            name: 'collectedBalances', type: 'tuple[]',
            components: [{ name: 'who', type: 'address' }, { name: 'amount', type: 'uint256' }],
        }],
    }];
    const s = await started(t, { files: { 'Wide.abi': JSON.stringify(wide) } });
    const { page } = s;
    await openInvoke(page);
    await chooseAbi(page, 'Wide.abi');
    assert.deepEqual((await formRows(page, 'paramterTable')).map((row) => row[2]),
        ['address[]', 'tuple(address,bool)[]', 'uint256']);
    assert.deepEqual(await brokenWords(page, '#page_invokecontract'), []);
    const width = await page.evaluate(() => document.getElementById('paramterTable').getBoundingClientRect().width);
    assert.ok(width < 800, `the form stays within bounds: ${width}px`);
    await assertNoPageErrors(s);
});

// An answer is shown whole: a 78-digit number does not fit the form's
// field, which grows to it and carries it as its hover title; emptied for
// the next read, it takes the form's width again.
test('invoke page: an answer too long for its field is shown whole', async (t) => {
    const s = await started(t);
    const { page } = s;
    await openInvoke(page);
    await page.locator('#caddress').fill(s.probe);
    await chooseAbi(page, 'Probe.abi');
    const first = await page.evaluate(() => Array.from(document.getElementById('contractFunc').options)
        .findIndex((o) => o.text === 'pick'));
    await page.locator('#contractFunc').selectOption({ index: first });
    const field = () => page.evaluate(() => {
        const out = document.getElementById('invokecontract_out0');
        return { value: out.value, title: out.title, fits: out.scrollWidth <= out.clientWidth,
            width: getComputedStyle(out).width };
    });
    const formWidth = (await field()).width;
    const largest = (2n ** 256n - 1n).toString();
    await fillInputs(page, [largest]);
    await page.locator('#invokecontract_invoke').click();
    await page.waitForFunction(() => !!document.getElementById('invokecontract_out0')?.value);
    const whole = await field();
    assert.deepEqual({ ...whole, width: undefined }, { value: largest, title: largest, fits: true, width: undefined });
    assert.notEqual(whole.width, formWidth, 'the field grew');

    await fillInputs(page, ['7']);
    await page.locator('#invokecontract_invoke').click();
    await page.waitForFunction(() => document.getElementById('invokecontract_out0')?.value === '7');
    assert.deepEqual(await field(), { value: '7', title: '7', fits: true, width: formWidth });
    await assertNoPageErrors(s);
});
