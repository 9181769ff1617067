// The contract asset page in a real browser, against the real native side
// and a real Ethereum node (anvil), with contracts compiled by solc.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import {
    chooseFunction, contractSuite, deployDirect, MARKUP, requestsOf, selectOptions, startedWithAccounts, uintArgument,
} from './contract_fixture.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, pageShown, rowAction, waitForDialog,
} from './harness.mjs';

const suite = contractSuite();

// An address without code: every read of it fails.
const EMPTY_ADDRESS = '0x' + '00'.repeat(19) + '01';

async function register(host, type, address, name) {
    const request = { type, address, name, from: DEV[0].address };
    assert.equal(JSON.parse(await host.call('doImportContract', JSON.stringify(request))).Code, 0);
}

// A TestToken of 1.5 tokens (6 decimals) and a TestNft on the chain, the
// main page with both development accounts imported, the first selected;
// `prepare(host, contracts)` runs before the page is used.
async function started(t, prepare) {
    const { compiled, anvil } = suite;
    const token = await deployDirect(anvil, compiled.TestToken.bin, uintArgument(1500000));
    const nft = await deployDirect(anvil, compiled.TestNft.bin);
    const session = await startedWithAccounts(suite, t, {
        both: true,
        prepare: prepare && ((host) => prepare(host, { token, nft })),
    });
    return { ...session, token, nft };
}

async function openAssets(page) {
    await page.locator('#contractasset').click();
    await page.waitForFunction(() => getCurrentPage() === 'contractasset'
        && document.getElementById('contractasset_add')?.textContent === 'Add');
    await callsSettled(page);
}

// The registered rows: [type, address, name, balance].
const registered = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#assetTable tr[data-registered]'),
    (row) => Array.from(row.querySelectorAll('input'), (field) => field.value)));

// Waits until every registered row has its balance (or its failure) written.
async function balancesLoaded(page, count) {
    await page.waitForFunction((n) => {
        const rows = Array.from(document.querySelectorAll('#assetTable tr[data-registered]'));
        return rows.length === n && rows.every((row) => row.querySelectorAll('input')[3].value !== '');
    }, count);
}

const rowCount = (page) => page.evaluate(() => document.getElementById('assetTable').rows.length);

// The registry's order: by key, the network number, "_" and the address as typed.
const inKeyOrder = (rows) => [...rows].sort((a, b) => (a[1] < b[1] ? -1 : 1));

test('asset page: a null list shows the header only; an ERC-20 registered without a name shows its name and balance',
    async (t) => {
        const s = await started(t);
        const { page, host, token } = s;
        await openAssets(page);
        assert.equal(await host.call('doGetContract'), '{"contracts":null}');
        assert.equal(await rowCount(page), 1, 'only the header row');
        const labels = JSON.parse(await host.call('doGetRes', 'contractasset'));
        for (const [id, text] of Object.entries({ contractasset_type: 'Type', contractasset_address: 'Address',
            contractasset_name: 'Name', contractasset_balance: 'Balance', contractasset_add: 'Add' })) {
            assert.equal(labels[id], text, id);
            assert.equal(await page.locator(`#${id}`).textContent(), text, id);
        }

        // The new-contract row: the network's types, the typed fields, Import.
        await page.locator('#contractasset_add').click();
        assert.deepEqual(await selectOptions(page, 'type0'), ['ERC20', 'ERC721', 'Other']);
        assert.equal(await page.locator('#contractasset_importbutton0').textContent(), 'Import');
        await page.locator('#address0').fill(token);

        // A double click registers once; the name comes from the token.
        await page.locator('#contractasset_importbutton0').dblclick();
        await waitForDialog(page, await s.msg(0));
        assert.deepEqual(requestsOf(s, 'doImportContract'),
            [[`{"type":"ERC20","address":"${token}","name":"","from":"${DEV[0].address}"}`]]);
        await balancesLoaded(page, 1);
        assert.deepEqual(await registered(page), [['ERC20', token, 'Test Token', '1.5']]);
        assert.deepEqual(requestsOf(s, 'doGetContractBalance'), [['ERC20', token, DEV[0].address]]);
        assert.equal(await page.locator('#type0').count(), 0, 'the new row went with the reload');
        // Read-only, at least their page widths, and each shows its whole text
        // (the address is wider than its 300 px and grows to fit).
        const looks = await page.evaluate(() => Array.from(document.querySelectorAll('#assetTable tr[data-registered] input'),
            (field) => [field.readOnly, parseFloat(getComputedStyle(field).width), field.scrollWidth <= field.clientWidth]));
        assert.deepEqual(looks.map(([readOnly]) => readOnly), [true, true, true, true]);
        looks.forEach(([, width], i) => assert.ok(width >= [200, 300, 200, 200][i], `field ${i}: ${width}px`));
        assert.deepEqual(looks.map(([, , whole]) => whole), [true, true, true, true], 'every text is shown whole');
        await closeDialog(page);

        // Opened again: the list and the balances come without a click.
        await page.locator('#qianbao').click();
        await pageShown(page, 'qianbao');
        await openAssets(page);
        await balancesLoaded(page, 1);
        assert.deepEqual(await registered(page), [['ERC20', token, 'Test Token', '1.5']]);
        assert.equal(await page.locator('#MyDiv').isVisible(), false);
        await assertNoPageErrors(s);
    });

test('asset page: a list reload made before the delayed first balance load reads each balance once', async (t) => {
    const s = await started(t);
    const { page, token } = s;
    // The page's timers fire only when the test moves its clock on, so the
    // import's reload surely comes before the delayed load of the opening.
    const start = Date.now();
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 60000);
    await openAssets(page);
    await page.locator('#contractasset_add').click();
    await page.locator('#address0').fill(token);
    await page.locator('#contractasset_importbutton0').click();
    await waitForDialog(page, await s.msg(0));
    await balancesLoaded(page, 1);
    assert.deepEqual(requestsOf(s, 'doGetContractBalance'), [['ERC20', token, DEV[0].address]]);

    await page.clock.runFor(1000);
    await callsSettled(page);
    assert.deepEqual(requestsOf(s, 'doGetContractBalance'), [['ERC20', token, DEV[0].address]],
        'the opening\'s delayed load does not read the balance again');
    await assertNoPageErrors(s);
});

test('asset page: a failing balance is written into its row; an account change reloads the registered rows only',
    async (t) => {
        const s = await started(t, async (host, { token, nft }) => {
            await register(host, 'ERC20', token, 'TTK');
            await register(host, 'ERC721', nft, 'NFT');
            await register(host, 'ERC20', EMPTY_ADDRESS, 'nothing here');
            const sent = JSON.parse(await host.call('doInvokeContract', DEV[0].address, token, 'ERC20', 'transfer',
                JSON.stringify([DEV[1].address, '0.25']), PASS));
            assert.equal(sent.Code, 0, sent.Msg);
        });
        const { page, token, nft } = s;
        const failure = `${await s.msg(25)}:result null`;
        await openAssets(page);
        await balancesLoaded(page, 3);
        assert.deepEqual(await registered(page), inKeyOrder([
            ['ERC20', token, 'TTK', '1.25'],
            ['ERC721', nft, 'NFT', '1'],
            ['ERC20', EMPTY_ADDRESS, 'nothing here', failure],
        ]));
        assert.equal(await page.locator('#MyDiv').isVisible(), false, 'no dialog for a balance');

        // A new row, half typed, then another account.
        await page.locator('#contractasset_add').click();
        const n = await page.evaluate(() => document.querySelector('#assetTable tr:last-child select').id.slice(4));
        await page.locator(`#type${n}`).selectOption('ERC721');
        await page.locator(`#address${n}`).fill('0xabc');
        await page.locator(`#name${n}`).fill('typed');
        s.requests.length = 0;
        await page.locator('#add').selectOption(DEV[1].address);
        await page.waitForFunction((want) => {
            const rows = Array.from(document.querySelectorAll('#assetTable tr[data-registered]'));
            return rows.filter((row) => row.querySelectorAll('input')[3].value === want).length === 1
                && rows.every((row) => row.querySelectorAll('input')[3].value !== '');
        }, '0.25');
        assert.deepEqual(await registered(page), inKeyOrder([
            ['ERC20', token, 'TTK', '0.25'],
            ['ERC721', nft, 'NFT', '0'],
            ['ERC20', EMPTY_ADDRESS, 'nothing here', failure],
        ]));
        assert.deepEqual(requestsOf(s, 'doGetContractBalance'),
            inKeyOrder([['ERC20', token], ['ERC721', nft], ['ERC20', EMPTY_ADDRESS]])
                .map(([type, address]) => [type, address, DEV[1].address]));
        assert.deepEqual(await page.evaluate((i) => [document.getElementById(`type${i}`).value,
            document.getElementById(`address${i}`).value, document.getElementById(`name${i}`).value], n),
        ['ERC721', '0xabc', 'typed'], 'the new row is left as typed');
        assert.equal(await page.locator('#MyDiv').isVisible(), false);
        await assertNoPageErrors(s);
    });

test('asset page: deleting asks first, then deletes and reloads', async (t) => {
    const s = await started(t, async (host, { token, nft }) => {
        await register(host, 'ERC20', token, 'TTK');
        await register(host, 'ERC721', nft, 'NFT');
    });
    const { page, host } = s;
    await openAssets(page);
    await balancesLoaded(page, 2);
    const rows = await registered(page);
    const [first, second] = rows.map((row) => row[1]);
    const firstButton = await page.evaluate(() => document.querySelector('#assetTable tr[data-registered] button').id);

    // Cancel: nothing deleted.
    await rowAction(page, firstButton, 'Delete', { entries: ['Inovke', 'Delete'] });
    await dialogStartingWith(page, await s.msg(42));
    await page.locator('#dialogcontent button').nth(1).click();
    await callsSettled(page);
    assert.deepEqual(requestsOf(s, 'doDeleteContract'), []);
    assert.deepEqual(await registered(page), rows);

    // Ok: deleted, and the list shows what is left.
    await rowAction(page, firstButton, 'Delete');
    await dialogStartingWith(page, await s.msg(42));
    await page.locator('#dialogcontent button').nth(0).click();
    await waitForDialog(page, await s.msg(0));
    assert.deepEqual(requestsOf(s, 'doDeleteContract'), [[first]]);
    await balancesLoaded(page, 1);
    assert.deepEqual(await registered(page), [rows[1]]);
    assert.deepEqual(JSON.parse(await host.call('doGetContract')).contracts.map((c) => c.address), [second]);
    await closeDialog(page);

    // The last one: a null list, the header row alone.
    const lastButton = await page.evaluate(() => document.querySelector('#assetTable tr[data-registered] button').id);
    await rowAction(page, lastButton, 'Delete');
    await dialogStartingWith(page, await s.msg(42));
    await page.locator('#dialogcontent button').nth(0).click();
    await waitForDialog(page, await s.msg(0));
    await page.waitForFunction(() => document.getElementById('assetTable').rows.length === 1);
    assert.equal(await host.call('doGetContract'), '{"contracts":null}');
    await assertNoPageErrors(s);
});

test('a contract whose name() answers markup is shown as that text everywhere and runs nothing', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const hostile = await deployDirect(suite.anvil, suite.compiled.MarkupToken.bin, uintArgument(2000000));
    await openAssets(page);

    await page.locator('#contractasset_add').click();
    await page.locator('#address0').fill(hostile);
    await page.locator('#contractasset_importbutton0').click();
    await waitForDialog(page, await s.msg(0));
    await balancesLoaded(page, 1);
    assert.deepEqual(await registered(page), [['ERC20', hostile, MARKUP, '2']]);
    assert.deepEqual(JSON.parse(await host.call('doGetContract')).contracts, [{ type: 'ERC20', address: hostile, name: MARKUP }]);
    await closeDialog(page);

    // Through the row menu into the invoke page, and its name read there.
    const button = await page.evaluate(() => document.querySelector('#assetTable tr[data-registered] button').id);
    await rowAction(page, button, 'Inovke');
    await page.waitForFunction((address) => getCurrentPage() === 'invokecontract'
        && document.getElementById('caddress')?.value === address
        && document.getElementById('abiFile').options.length === 3, hostile);
    // No contract folder is set: the invoke page says so, and offers the built-in ABIs.
    await waitForDialog(page, await s.msg(28));
    await closeDialog(page);
    await page.locator('#abiFile').selectOption('ERC20');
    await callsSettled(page);
    await chooseFunction(page, 'name');
    await page.locator('#invokecontract_invoke').click();
    await page.waitForFunction((text) => document.getElementById('invokecontract_out0')?.value === text, MARKUP);
    assert.equal(await page.locator('img').count(), 0, 'no element made of the name');
    await assertNoPageErrors(s);
});
