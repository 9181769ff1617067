// The deploy and invoke pages on Solana, in a real browser against the real
// native side: deployment is not offered there, and the invoke page offers
// the built-in SPL ABI beside the contract folder's files. (Minting and
// sending through these pages against the Solana test node: solana_tokens.)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { contractFolder, formRows, isShown as shown, selectOptions as options } from './contract_fixture.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, openTool, startedPage, waitForDialog,
} from './harness.mjs';

let browser;

before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// A small ABI file of the contract folder, offered on every network.
const LOCAL_ABI = [{ type: 'function', name: 'ping', inputs: [], outputs: [], stateMutability: 'view' }];

// The main page in English, switched to Solana through its selector, with
// the contract folder set to `folder` (left unset when it is undefined).
async function onSolana(t, folder) {
    const settings = folder === undefined ? {} : { contractDir: folder };
    const s = await startedPage(browser, t, { settings });
    await s.page.locator('#main_net').selectOption('Solana');
    await waitForDialog(s.page, await s.msg(0));
    await closeDialog(s.page);
    await s.page.waitForFunction(() => getCurrentPage() === 'qianbao');
    await callsSettled(s.page);
    s.calls.length = 0;
    s.requests.length = 0;
    return s;
}

test('on Solana the deploy page says "not support" on opening and on deploying; code 28 without a folder',
    async (t) => {
        const folder = contractFolder(t, { 'Local.abi': JSON.stringify(LOCAL_ABI), 'Local.bin': '6080' });
        const s = await onSolana(t, folder);
        const { page } = s;
        const notSupport = `${await s.msg(1)}:not support`;
        await openTool(page, 'main_deploy', 'deploycontract');
        await waitForDialog(page, notSupport);
        await page.waitForFunction(() => document.getElementById('deploycontractabiFile').options.length === 2);
        assert.deepEqual(await options(page, 'binFile'), [], 'no bytecode file is offered');
        assert.deepEqual(await options(page, 'deploycontractabiFile'), ['', 'Local.abi']);
        await closeDialog(page);

        // No fee estimate is offered on Solana; deploying says "not support"
        // (no ABI asked for first: there is nothing to deploy here at all).
        assert.equal(await page.locator('#deploycontract_estimate').isVisible(), false);
        assert.equal(await page.locator('#deploycontract_input_fee').isVisible(), false);
        await page.locator('#deploycontract_deploy').click();
        await waitForDialog(page, notSupport);
        assert.equal(await page.locator('#sendconfirm_box').isVisible(), false, 'nothing to confirm');
        await assertNoPageErrors(s);

        // No folder: the failure of the ABI list comes last and stays.
        const unset = await onSolana(t, undefined);
        await openTool(unset.page, 'main_deploy', 'deploycontract');
        await callsSettled(unset.page);
        await waitForDialog(unset.page, await unset.msg(28));
        await assertNoPageErrors(unset);
    });

test('on Solana the invoke page offers "SPL" and the folder\'s files; no fee estimate, no password field',
    async (t) => {
        const folder = contractFolder(t, { 'Local.abi': JSON.stringify(LOCAL_ABI) });
        const s = await onSolana(t, folder);
        const { page, host } = s;
        await openTool(page, 'main_invoke', 'invokecontract');
        await page.waitForFunction(() => document.getElementById('abiFile').options.length === 3);
        assert.deepEqual(await options(page, 'abiFile'), ['', 'SPL', 'Local.abi']);

        await page.locator('#abiFile').selectOption('SPL');
        await callsSettled(page);
        const spl = JSON.parse(JSON.parse(await host.call('doLoadABI', 'SPL')).Msg);
        const names = ['mintInfo', 'balanceOf', 'balanceOfAccount', 'transfer', 'getTokenAccount',
            'createTokenAccount', 'mintTo'];
        assert.deepEqual(await options(page, 'contractFunc', 'text'), names);
        const writing = ['transfer', 'createTokenAccount', 'mintTo'];
        for (const [index, name] of names.entries()) {
            await page.locator('#contractFunc').selectOption({ index });
            const entry = spl.find((e) => e.name === name);
            assert.equal(await shown(page, 'assDiv'), false, name);
            assert.equal(await shown(page, 'outTableDiv'), !writing.includes(name), name);
            assert.equal(await page.locator('#invokecontract_invoke').textContent(),
                writing.includes(name) ? 'Invoke' : 'Query', name);
            assert.equal(await page.locator('#paramterTable input').count(), entry.inputs.length, name);
            assert.equal(await page.locator('#outTable input').count(), entry.outputs.length, name);
        }

        // Fees are not estimated on Solana: no Estimate; addresses are typed in Base58.
        await page.locator('#contractFunc').selectOption({ index: names.indexOf('transfer') });
        assert.equal(await page.locator('#page_invokecontract input[type="password"]').count(), 0);
        assert.equal(await page.locator('#invokecontract_estimate').isVisible(), false);
        assert.equal(await page.locator('#invokecontract_input_fee').isVisible(), false);
        assert.deepEqual(await formRows(page, 'paramterTable'),
            [['_toOwner', '', 'address', 'Base58…'], ['_value', '', 'uint64', '']]);
        assert.ok(!s.calls.includes('doInvokeEstimate'));
        await assertNoPageErrors(s);
    });
