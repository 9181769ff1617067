// The deploy page in a real browser, against the real native side and a
// real Ethereum node (anvil), with contracts compiled by solc.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import {
    contractFiles, contractFolder, contractSuite, formRows as rowsOf, isShown, MARKUP, parserMessage, requestsOf,
    selectOptions as options, sentTransaction, startedWithAccounts,
} from './contract_fixture.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, waitForDialog,
} from './harness.mjs';

const suite = contractSuite();

// The main page with the first development account selected and the
// contract folder set to `folder` (left unset when it is undefined).
function started(t, folder) {
    return startedWithAccounts(suite, t, { settings: folder === undefined ? {} : { contractDir: folder } });
}

async function openDeploy(page) {
    await page.locator('#tools').click();
    await page.locator('#main_deploy').click();
    await page.waitForFunction(() => getCurrentPage() === 'deploycontract'
        && document.getElementById('deploycontract_deploy')?.textContent === 'Deploy');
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

// The contract the deployment the dialog reports made.
async function deployedBy(session) {
    return (await sentTransaction(session, suite.anvil)).contractAddress;
}

const constructorOf = (name) => JSON.stringify([suite.compiled[name].abi.find((e) => e.type === 'constructor')]);

test('deploy page: lists the folder\'s files, deploys with the typed constructor values, once per double click',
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
        assert.deepEqual(await options(page, 'binFile'), bins);
        assert.deepEqual(await options(page, 'deploycontractabiFile'), ['', ...abis]);
        assert.equal(await formShown(page), false, 'no ABI chosen: no form');
        const labels = JSON.parse(await host.call('doGetRes', 'deploycontract'));
        for (const id of ['deploycontract_file', 'deploycontractabi_file', 'deploycontract_acc', 'deploycontract_fee',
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

        // A double click deploys once, with the typed value.
        const nonce = BigInt(await suite.anvil.rpc('eth_getTransactionCount', [DEV[0].address, 'latest']));
        await page.locator('#deploycontract_ass').fill(PASS);
        await page.locator('#deploycontract_deploy').dblclick();
        const token = await deployedBy(s);
        assert.deepEqual(deployRequests(s),
            [[DEV[0].address, 'TestToken.bin', PASS, constructorOf('TestToken'), '["1500000"]']]);
        assert.equal(BigInt(await suite.anvil.rpc('eth_getTransactionCount', [DEV[0].address, 'latest'])), nonce + 1n);
        assert.equal(await suite.anvil.rpc('eth_getCode', [token, 'latest']), `0x${suite.compiled.TestToken.runtime}`);
        assert.equal(await host.call('doReadContract', DEV[0].address, token, 'TestToken.abi', 'totalSupply', '[]'),
            JSON.stringify({ Code: 0, Msg: '["1500000"]' }));
        assert.equal(await page.locator('#deploycontract_ass').inputValue(), '', 'the password is emptied once used');
        assert.equal(await page.locator('#deploycontract_value0').inputValue(), '1500000');
        await closeDialog(page);

        // A wrong password: the reason, nothing sent, the password emptied.
        await page.locator('#deploycontract_ass').fill('wrong');
        await page.locator('#deploycontract_deploy').click();
        await waitForDialog(page, 'could not decrypt key with given password');
        assert.equal(BigInt(await suite.anvil.rpc('eth_getTransactionCount', [DEV[0].address, 'latest'])), nonce + 1n);
        assert.equal(await page.locator('#deploycontract_ass').inputValue(), '');
        await assertNoPageErrors(s);
    });

test('deploy page: a constructor without inputs hides the form; no ABI sends the two empty texts', async (t) => {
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
    await page.locator('#deploycontract_ass').fill(PASS);
    await page.locator('#deploycontract_deploy').click();
    const nft = await deployedBy(s);
    assert.equal(await suite.anvil.rpc('eth_getCode', [nft, 'latest']), `0x${suite.compiled.TestNft.runtime}`);
    await closeDialog(page);

    // No ABI at all: both texts empty, the bytecode alone deployed.
    await chooseAbi(page, '');
    assert.equal(await formShown(page), false);
    await page.locator('#deploycontract_ass').fill(PASS);
    await page.locator('#deploycontract_deploy').click();
    const bare = await deployedBy(s);
    assert.equal(await suite.anvil.rpc('eth_getCode', [bare, 'latest']), `0x${suite.compiled.TestNft.runtime}`);
    assert.deepEqual(deployRequests(s), [
        [DEV[0].address, 'TestNft.bin', PASS, constructorOf('TestNft'), ''],
        [DEV[0].address, 'TestNft.bin', PASS, '', ''],
    ]);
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

    // Nothing of the broken ABI is sent.
    await page.locator('#binFile').selectOption('TestToken.bin');
    await page.locator('#deploycontract_estimate').click();
    await dialogStartingWith(page, `${await s.msg(22)}:`);
    const estimates = requestsOf(s, 'doDeployEstimate');
    assert.deepEqual(estimates, [[DEV[0].address, 'TestToken.bin', '', '']]);
    await assertNoPageErrors(s);
});
