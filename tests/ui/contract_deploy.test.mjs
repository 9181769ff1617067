// The deploy page in a real browser, against the real native side and a
// real Ethereum node (anvil), with contracts compiled by solc.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import { cancelConfirm, confirmFailure, confirmShown, confirmWith } from './confirm_steps.mjs';
import {
    brokenWords, contractFiles, contractFolder, contractSuite, formRows as rowsOf, isShown, MARKUP, parserMessage,
    previewsOf, receiptOf, requestsOf, selectOptions as options, sentHashShown, sentTransaction, startedWithAccounts,
} from './contract_fixture.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, waitForDialog,
} from './harness.mjs';
import { rpcProxy } from './rpc_proxy.mjs';

const suite = contractSuite();

// The main page with the first development account selected and the
// contract folder set to `folder` (left unset when it is undefined).
function started(t, folder, settings = {}) {
    return startedWithAccounts(suite, t, { settings: folder === undefined ? settings : { contractDir: folder, ...settings } });
}

// Opens the page and waits until its labels are in (in any language).
async function openDeploy(page) {
    await page.locator('#tools').click();
    await page.locator('#main_deploy').click();
    await page.waitForFunction(() => getCurrentPage() === 'deploycontract'
        && document.getElementById('deploycontract_deploy')?.textContent === gGetRes('deploycontract_deploy'));
}

// Waits until the ABI list has been filled (the page's last step on opening).
async function openDeployListed(page) {
    await openDeploy(page);
    await page.waitForFunction(() => document.getElementById('deploycontractabiFile').options.length > 0);
    await callsSettled(page);
}

const formRows = (page) => rowsOf(page, 'deploycontract_paramterTable');
const formShown = (page) => isShown(page, 'deploycontract_parameter_div');

async function chooseAbi(page, name) {
    await page.locator('#deploycontractabiFile').selectOption(name);
    await callsSettled(page);
}

const deployRequests = (session) => requestsOf(session, 'doDeployContract');

const nonceOf = async (address) => BigInt(await suite.anvil.rpc('eth_getTransactionCount', [address, 'latest']));

// The contract the deployment the dialog reports made.
async function deployedBy(session) {
    return (await sentTransaction(session, suite.anvil)).contractAddress;
}

const constructorOf = (name) => JSON.stringify([suite.compiled[name].abi.find((e) => e.type === 'constructor')]);

test('deploy page: lists the folder\'s files; a deployment with the typed values is confirmed: Cancel deploys nothing, Confirm deploys what was shown',
    async (t) => {
        const folder = contractFolder(t, { ...contractFiles(suite.compiled, ['TestToken', 'TestNft']), 'notes.txt': 'x' });
        const s = await started(t, folder);
        const { page, host } = s;
        await openDeployListed(page);

        // The selectors list what the native side lists: bytecode files, and
        // ABI files under an empty first entry.
        const bins = JSON.parse(JSON.parse(await host.call('doGetBinFile')).Msg);
        const abis = JSON.parse(JSON.parse(await host.call('doGetAbiFile')).Msg);
        assert.deepEqual([...bins].sort(), ['TestNft.bin', 'TestToken.bin']);
        assert.deepEqual([...abis].sort(), ['TestNft.abi', 'TestToken.abi']);
        assert.deepEqual(await options(page, 'binFile'), ['TestNft.bin', 'TestToken.bin']);
        assert.deepEqual(await options(page, 'deploycontractabiFile'), ['', 'TestNft.abi', 'TestToken.abi']);
        assert.equal(await formShown(page), false, 'no ABI chosen: no form');
        const labels = JSON.parse(await host.call('doGetRes', 'deploycontract'));
        for (const id of ['deploycontract_file', 'deploycontractabi_file', 'deploycontract_fee',
            'deploycontract_estimate', 'deploycontract_inputparameter', 'deploycontract_parameter',
            'deploycontract_inputvalue', 'deploycontract_inputtype']) {
            assert.equal(await page.locator(`#${id}`).textContent(), labels[id], id);
        }

        // One row per constructor input.
        await page.locator('#binFile').selectOption('TestToken.bin');
        await chooseAbi(page, 'TestToken.abi');
        assert.equal(await formShown(page), true);
        assert.deepEqual(await formRows(page), [['supply', '', 'uint256', '']]);

        // The estimate: the node's fee for this deployment.
        await page.locator('#deploycontract_value0').fill('1500000');
        await page.locator('#deploycontract_estimate').click();
        await page.waitForFunction(() => !!document.getElementById('deploycontract_input_fee')?.value);
        assert.equal(await page.locator('#deploycontract_input_fee').inputValue(),
            JSON.parse(await host.call('doDeployEstimate', DEV[0].address, 'TestToken.bin', constructorOf('TestToken'),
                '["1500000"]')).Msg);
        assert.ok(await page.evaluate(() => {
            const fee = document.getElementById('deploycontract_input_fee');
            return fee.scrollWidth <= fee.clientWidth && fee.title === fee.value;
        }), 'the fee is shown whole');

        // A double click previews once; Cancel deploys nothing.
        const nonce = await nonceOf(DEV[0].address);
        assert.equal(await page.locator('#page_deploycontract input[type="password"]').count(), 0,
            'the password is asked by the confirmation');
        await page.locator('#deploycontract_deploy').dblclick();
        await cancelConfirm(page);
        await callsSettled(page);
        const previewed = [DEV[0].address, 'TestToken.bin', constructorOf('TestToken'), '["1500000"]'];
        assert.deepEqual(previewsOf(s, 'doDeployContract'), [previewed]);
        assert.ok(!s.calls.includes('doSendPreviewed') && !s.calls.includes('doDeployContract'), `calls: ${s.calls}`);
        assert.equal(await nonceOf(DEV[0].address), nonce);
        assert.equal(await page.locator('#MyDiv').isVisible(), false);

        // A wrong password keeps the confirmation and sends nothing.
        await page.locator('#deploycontract_deploy').click();
        const { byId } = await confirmShown(page);
        assert.equal(byId.to, 'A new contract (deployment)');
        await confirmWith(page, 'wrong');
        assert.match(await confirmFailure(page), /could not decrypt key with given password/);
        assert.equal(await nonceOf(DEV[0].address), nonce);

        // Confirm deploys the shown creation, with the typed value.
        await confirmWith(page, PASS);
        const receipt = await sentTransaction(s, suite.anvil);
        const token = receipt.contractAddress;
        const tx = await suite.anvil.rpc('eth_getTransactionByHash', [receipt.transactionHash]);
        assert.equal(tx.to, null);
        assert.deepEqual([tx.nonce, tx.gas, tx.maxFeePerGas].map((n) => BigInt(n).toString()),
            [byId.nonce, byId.gas, byId.maxfeepergas.split(' ')[0]]);
        assert.deepEqual(previewsOf(s, 'doDeployContract'), [previewed, previewed]);
        assert.deepEqual(deployRequests(s), []);
        assert.equal(await nonceOf(DEV[0].address), nonce + 1n);
        assert.equal(await suite.anvil.rpc('eth_getCode', [token, 'latest']), `0x${suite.compiled.TestToken.runtime}`);
        assert.equal(await host.call('doReadContract', DEV[0].address, token, 'TestToken.abi', 'totalSupply', '[]'),
            JSON.stringify({ Code: 0, Msg: '["1500000"]' }));
        assert.equal(await page.locator('#deploycontract_value0').inputValue(), '1500000');
        await assertNoPageErrors(s);
    });

test('deploy page: a constructor without inputs hides the form and deploys without arguments; no ABI is refused',
    async (t) => {
    const folder = contractFolder(t, contractFiles(suite.compiled, ['TestToken', 'TestNft']));
    const s = await started(t, folder);
    const { page } = s;
    await openDeployListed(page);

    // A form left from another ABI goes when the next one is chosen.
    await chooseAbi(page, 'TestToken.abi');
    assert.equal((await formRows(page)).length, 1);
    await chooseAbi(page, 'TestNft.abi');
    assert.deepEqual(await formRows(page), []);
    assert.equal(await formShown(page), false, 'a constructor without inputs: the form is hidden');
    assert.equal(await page.evaluate(() => document.getElementById('deploycontract_parameter_div').style.height), '0px');

    await page.locator('#binFile').selectOption('TestNft.bin');
    await page.locator('#deploycontract_deploy').click();
    await confirmWith(page, PASS);
    const nft = await deployedBy(s);
    assert.equal(await suite.anvil.rpc('eth_getCode', [nft, 'latest']), `0x${suite.compiled.TestNft.runtime}`);
    await closeDialog(page);

    // No ABI at all: the page asks for one and sends nothing.
    await chooseAbi(page, '');
    assert.equal(await formShown(page), false);
    await page.locator('#deploycontract_deploy').click();
    await waitForDialog(page, 'Choose the contract\'s ABI file first: the deployment needs its constructor');
    assert.deepEqual(previewsOf(s, 'doDeployContract'), [[DEV[0].address, 'TestNft.bin', constructorOf('TestNft'), '']]);
    await assertNoPageErrors(s);
});

test('deploy page: no bytecode file on estimate shows code 29; a missing contract folder shows code 28', async (t) => {
    // Only an ABI file: nothing to deploy.
    const folder = contractFolder(t, { 'TestToken.abi': JSON.stringify(suite.compiled.TestToken.abi) });
    const s = await started(t, folder);
    const { page } = s;
    await openDeployListed(page);
    assert.deepEqual(await options(page, 'binFile'), []);
    assert.deepEqual(await options(page, 'deploycontractabiFile'), ['', 'TestToken.abi']);
    await page.locator('#deploycontract_estimate').click();
    await waitForDialog(page, await s.msg(29));
    assert.ok(!s.calls.includes('doDeployEstimate'), `calls: ${s.calls}`);
    await closeDialog(page);
    await assertNoPageErrors(s);

    // No folder set: code 28 on opening, and nothing listed.
    const unset = await started(t, undefined);
    await openDeploy(unset.page);
    await waitForDialog(unset.page, await unset.msg(28));
    await callsSettled(unset.page);
    assert.deepEqual(await options(unset.page, 'binFile'), []);
    assert.deepEqual(await options(unset.page, 'deploycontractabiFile'), ['']);
    await assertNoPageErrors(unset);

    // A folder that is not there: the reading failure with its reason.
    const gone = await started(t, `${folder}/missing`);
    await openDeploy(gone.page);
    const text = await dialogStartingWith(gone.page, `${await gone.msg(20)}:`);
    assert.ok(text.length > (await gone.msg(20)).length + 1, text);
    await assertNoPageErrors(gone);
});

test('deploy page: ABI names, types and file names are text; an ABI that is not JSON shows why', async (t) => {
    const hostile = [{
        type: 'constructor',
        stateMutability: 'nonpayable',
        inputs: [
            { name: MARKUP, type: 'uint256' },
            { name: 'owners', type: 'address[]' },
            { name: 'flags', type: 'bool[2]' },
            { name: 'pair', type: 'tuple', components: [{ name: 'who', type: 'address' }, { name: 'ok', type: 'bool' }] },
            { name: 'tag', type: 'bytes32' },
            { name: 'note', type: `string${MARKUP}` },
        ],
    }];
    const markupFile = `${MARKUP.replaceAll('/', '')}.abi`;
    const folder = contractFolder(t, {
        [markupFile]: JSON.stringify(hostile),
        'Broken.abi': '{not json',
        'Listless.abi': '{"type":"constructor"}',
        ...contractFiles(suite.compiled, ['TestToken']),
    });
    const s = await started(t, folder);
    const { page } = s;
    await openDeployListed(page);
    assert.ok((await options(page, 'deploycontractabiFile')).includes(markupFile));

    await chooseAbi(page, markupFile);
    // Each type with the text form it is typed in.
    assert.deepEqual(await formRows(page), [
        [MARKUP, '', 'uint256', ''],
        ['owners', '', 'address[]', '["0x…","0x…"]'],
        ['flags', '', 'bool[2]', '["true","true"]'],
        ['pair', '', 'tuple(address,bool)', '["0x…","true"]'],
        ['tag', '', 'bytes32', '0x… (32 bytes)'],
        ['note', '', `string${MARKUP}`, '…'],
    ]);
    assert.equal(await page.locator('#page_deploycontract img').count(), 0);
    assert.deepEqual(await brokenWords(page, '#page_deploycontract'), [], 'no word broken over two lines');

    // Not JSON: the parser's message, and no form.
    await chooseAbi(page, 'Broken.abi');
    await waitForDialog(page, await parserMessage(page, '{not json'));
    assert.deepEqual(await formRows(page), []);
    assert.equal(await formShown(page), false);
    await closeDialog(page);

    // JSON, but not a list of entries.
    await chooseAbi(page, 'Listless.abi');
    await waitForDialog(page, await s.msg(26));
    assert.deepEqual(await formRows(page), []);
    await closeDialog(page);

    // Nothing of the broken ABI is sent: without a usable ABI the page asks for one.
    await page.locator('#binFile').selectOption('TestToken.bin');
    await page.locator('#deploycontract_estimate').click();
    await waitForDialog(page, 'Choose the contract\'s ABI file first: the deployment needs its constructor');
    assert.deepEqual(requestsOf(s, 'doDeployEstimate'), []);
    await assertNoPageErrors(s);
});

// The labels of the deploy page in the page's language.
async function deployLabels(host) {
    return JSON.parse(await host.call('doGetRes', 'deploycontract'));
}

const statusShows = (page, text) => page.waitForFunction((expected) => document.getElementById(
    'deploycontract_resultstatus')?.textContent === expected, text);

test('deploy page: without an ABI the page asks for one before any call, in each language', async (t) => {
    const folder = contractFolder(t, contractFiles(suite.compiled, ['TestNft', 'TestToken']));
    const shown = new Set();
    for (const language of ['en', 'zh-CN', 'zh-TW']) {
        const s = await started(t, folder, { language });
        const { page, host } = s;
        const needAbi = (await deployLabels(host)).deploycontract_needabi;
        await openDeployListed(page);
        await page.locator('#binFile').selectOption('TestToken.bin');
        for (const button of ['deploycontract_deploy', 'deploycontract_estimate']) {
            await page.locator(`#${button}`).click();
            await waitForDialog(page, needAbi);
            await closeDialog(page);
        }
        assert.ok(!s.calls.includes('doPreviewSend') && !s.calls.includes('doDeployEstimate'), `calls: ${s.calls}`);
        shown.add(needAbi);
        await assertNoPageErrors(s);
    }
    assert.equal(shown.size, 3, 'a text of its own in each language');
});

test('deploy page: the sent dialog shows the contract address from the receipt, copies it and registers it',
    async (t) => {
        const folder = contractFolder(t, contractFiles(suite.compiled, ['TestToken']));
        const s = await started(t, folder);
        const { page, host } = s;
        const labels = await deployLabels(host);
        await openDeployListed(page);
        await page.locator('#binFile').selectOption('TestToken.bin');
        await chooseAbi(page, 'TestToken.abi');
        await page.locator('#deploycontract_value0').fill('2500000');

        // The node keeps the transaction unmined: the dialog waits for the receipt.
        await suite.anvil.rpc('evm_setAutomine', [false]);
        t.after(async () => {
            await suite.anvil.rpc('evm_setAutomine', [true]);
            await suite.anvil.rpc('evm_mine');
        });
        await page.locator('#deploycontract_deploy').click();
        await confirmWith(page, PASS);
        const hash = await sentHashShown(s);
        await statusShows(page, labels.deploycontract_waitaddress);
        assert.equal(await page.locator('#deploycontract_address').count(), 0, 'no address before the receipt');
        await suite.anvil.rpc('evm_mine');
        const receipt = await receiptOf(suite.anvil, hash);
        assert.equal(receipt.status, '0x1');
        await page.locator('#deploycontract_address').waitFor();
        const address = receipt.contractAddress;
        assert.equal(await page.locator('#deploycontract_address').inputValue(), address);
        assert.equal(await page.locator('#deploycontract_address').getAttribute('readonly'), '');
        assert.equal(await page.locator('#deploycontract_newaddress').textContent(), labels.deploycontract_newaddress);
        assert.equal(await page.locator('#deploycontract_copy').textContent(), labels.deploycontract_copy);
        assert.equal(await page.locator('#deploycontract_register').textContent(), labels.deploycontract_register);
        assert.equal(await page.locator('#deploycontract_registertype').inputValue(), 'ERC20', 'a token ABI');
        assert.ok(requestsOf(s, 'doQueryTx').every((args) => args[0] === hash), 'asked about that transaction only');

        // Copy: the address on the clipboard.
        await page.locator('#deploycontract_copy').click();
        await page.waitForFunction((text) => document.getElementById('deploycontract_registerresult')
            .textContent === text, labels.deploycontract_copied);
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);

        // Register, once for a double click; the contract names itself.
        await page.locator('#deploycontract_register').dblclick();
        await page.waitForFunction((text) => document.getElementById('deploycontract_registerresult')
            .textContent === text, await s.msg(0));
        assert.equal(await page.locator('#deploycontract_register').isDisabled(), true);
        assert.deepEqual(requestsOf(s, 'doImportContract'),
            [[JSON.stringify({ type: 'ERC20', address, name: '', from: DEV[0].address })]]);
        assert.deepEqual(JSON.parse(await host.call('doGetContract')).contracts,
            [{ type: 'ERC20', address, name: 'Test Token' }]);
        await closeDialog(page);

        // The Contract Asset page lists it.
        await page.locator('#contractasset').click();
        await page.waitForFunction(() => getCurrentPage() === 'contractasset'
            && !!document.getElementById('address0')?.value);
        assert.equal(await page.locator('#address0').inputValue(), address);
        assert.deepEqual(await brokenWords(page, '#page_contractasset'), []);
        await assertNoPageErrors(s);
    });

test('deploy page: no address is offered that the receipt of that transaction does not give', async (t) => {
    // A node whose receipts name no created contract.
    const proxy = await rpcProxy(suite.anvil.url, 'eth_getTransactionReceipt',
        (receipt) => (receipt ? { ...receipt, contractAddress: null } : receipt));
    t.after(() => proxy.close());
    const folder = contractFolder(t, contractFiles(suite.compiled, ['TestNft']));
    const s = await started(t, folder, { ethAddress: proxy.url });
    const { page, host } = s;
    const labels = await deployLabels(host);
    await openDeployListed(page);
    await page.locator('#binFile').selectOption('TestNft.bin');
    await chooseAbi(page, 'TestNft.abi');
    await page.locator('#deploycontract_deploy').click();
    await confirmWith(page, PASS);
    const hash = await sentHashShown(s);
    await statusShows(page, labels.deploycontract_noaddress);
    assert.ok((await receiptOf(suite.anvil, hash)).contractAddress, 'the node did create one');
    assert.equal(await page.locator('#deploycontract_address, #deploycontract_register, #deploycontract_copy').count(), 0);
    await closeDialog(page);

    // A receipt that does not come within the wait: where to look instead.
    await suite.anvil.rpc('evm_setAutomine', [false]);
    t.after(async () => {
        await suite.anvil.rpc('evm_setAutomine', [true]);
        await suite.anvil.rpc('evm_mine');
    });
    await page.evaluate(() => { deploycontract_RECEIPT_WAIT_MS = 0; });
    await page.locator('#deploycontract_deploy').click();
    await confirmWith(page, PASS);
    await sentHashShown(s);
    await statusShows(page, labels.deploycontract_noaddress);
    assert.equal(await page.locator('#deploycontract_address').count(), 0);
    await assertNoPageErrors(s);
});

test('deploy page: bytecode and ABI files are listed in name order, whatever order the folder gives', async (t) => {
    const names = ['token10', 'Token9', 'alpha', 'Beta', 'gamma2'];
    const files = {};
    for (const name of names) {
        files[`${name}.bin`] = suite.compiled.TestNft.bin;
        files[`${name}.abi`] = JSON.stringify(suite.compiled.TestNft.abi);
    }
    const s = await started(t, contractFolder(t, files));
    const { page } = s;
    await openDeployListed(page);
    const sorted = ['alpha', 'Beta', 'gamma2', 'Token9', 'token10'];
    assert.deepEqual(await options(page, 'binFile'), sorted.map((name) => `${name}.bin`));
    assert.deepEqual(await options(page, 'deploycontractabiFile'), ['', ...sorted.map((name) => `${name}.abi`)]);
    await assertNoPageErrors(s);
});
