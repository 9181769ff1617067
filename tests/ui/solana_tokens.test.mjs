// SPL tokens on the contract pages in a real browser, against the real
// native side and the real Solana runtime behind the test node: a mint is
// registered on the contract asset page, its row opens the invoke page,
// "mintInfo" is read, and tokens are minted and sent with the password.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { SolanaTestNode } from '../peers/scripts/solana-test-node.mjs';
import { startedWithSolanaAccount } from './solana_start.mjs';
import { confirmFailure, confirmShown, confirmWith } from './confirm_steps.mjs';
import {
    assertNoPageErrors, browserAndNode, callsSettled, closeDialog, dialogStartingWith, rowAction, SOURCE_DIR,
    waitForDialog,
} from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const web3 = peers('@solana/web3.js');
const PASS = 'sol-pass-123';
const TOKEN_PROGRAM = new web3.PublicKey('TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA');
const ASSOCIATED_TOKEN_PROGRAM = new web3.PublicKey('ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL');

const suite = browserAndNode('node', () => SolanaTestNode.start());

// The main page on Solana with one imported, funded account selected and an
// empty contract folder.
async function started(t) {
    return startedWithSolanaAccount(suite.browser, t, suite.node, { password: PASS, name: 'minter', contractFolder: true });
}

// The id number of the contract row showing `address`.
async function rowOf(page, address) {
    await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('#assetTable tr[data-registered]'))
        .some((row) => document.getElementById('address' + row.dataset.registered)?.value === wanted), address);
    return page.evaluate((wanted) => Array.from(document.querySelectorAll('#assetTable tr[data-registered]'))
        .find((row) => document.getElementById('address' + row.dataset.registered)?.value === wanted)
        .dataset.registered, address);
}

async function balanceShown(page, n, text) {
    await page.waitForFunction(([id, want]) => document.getElementById(id)?.value === want, [`balance${n}`, text]);
}

async function chooseFunction(page, name) {
    const index = await page.evaluate((wanted) => Array.from(document.getElementById('contractFunc').options)
        .findIndex((o) => o.text === wanted), name);
    assert.ok(index >= 0, `function ${name} offered`);
    await page.locator('#contractFunc').selectOption({ index });
}

// Chooses the write and types its inputs; Invoke opens its confirmation.
async function confirmationOf(s, name, inputs) {
    const { page } = s;
    await chooseFunction(page, name);
    for (const [i, value] of inputs.entries()) await page.locator(`#invokecontract_in${i}`).fill(value);
    await page.locator('#invokecontract_invoke').click();
    return confirmShown(page);
}

// Confirms the shown write with the password; answers the transaction id
// the dialog shows.
async function confirmed(s) {
    const { page } = s;
    await confirmWith(page, PASS);
    // Code 34 leads into the id: "... transaction id: <id>".
    const prefix = await s.msg(34);
    assert.ok(prefix.endsWith(': '), prefix);
    const text = await dialogStartingWith(page, prefix);
    await closeDialog(page);
    // A sent write does not stay filled in to be sent again.
    assert.ok(await page.evaluate(() => Array.from(document.querySelectorAll('#paramterTable input'))
        .every((field) => field.value === '')));
    const signature = text.slice(prefix.length);
    assert.match(signature, /^[1-9A-HJ-NP-Za-km-z]{86,88}$/);
    return signature;
}

// Sends the chosen write with the inputs, confirmed with the password;
// answers the transaction id the dialog shows.
async function send(s, name, inputs) {
    await confirmationOf(s, name, inputs);
    return confirmed(s);
}

// The associated token account of `owner` for `mint`, derived here.
function associatedAccount(owner, mint) {
    const [address] = web3.PublicKey.findProgramAddressSync(
        [new web3.PublicKey(owner).toBuffer(), TOKEN_PROGRAM.toBuffer(), new web3.PublicKey(mint).toBuffer()],
        ASSOCIATED_TOKEN_PROGRAM);
    return address.toBase58();
}

test('on Solana: register a mint, read it, mint and send tokens from its row', async (t) => {
    const s = await started(t);
    const { page, host, owner } = s;
    const mint = await suite.node.createMint({ decimals: 2, mintAuthority: owner });
    const receiver = web3.Keypair.generate().publicKey.toBase58();

    // Registered as "SPL" on the contract asset page.
    await page.locator('#contractasset').click();
    await page.waitForFunction(() => getCurrentPage() === 'contractasset' && document.getElementById('contractasset_add'));
    await callsSettled(page);
    await page.locator('#contractasset_add').click();
    const added = await page.evaluate(() => document.querySelector('#assetTable select').id.slice('type'.length));
    assert.deepEqual(await page.evaluate((id) => Array.from(document.getElementById(id).options, (o) => o.value),
        `type${added}`), ['SPL']);
    await page.locator(`#address${added}`).fill(mint);
    await page.locator(`#name${added}`).fill('Gold <b>coin</b>');
    await page.locator(`#contractasset_importbutton${added}`).click();
    await waitForDialog(page, await s.msg(0));
    await closeDialog(page);
    const row = await rowOf(page, mint);
    assert.equal(await page.locator(`#name${row}`).inputValue(), 'Gold <b>coin</b>');
    assert.equal(await page.locator('#assetTable b').count(), 0);
    await balanceShown(page, row, `${await s.msg(1)}:${await s.msg(43)}`);

    // The row's menu opens the invoke page with the mint; the SPL ABI reads it.
    await rowAction(page, `contractasset_button${row}`, 'Inovke');
    await page.waitForFunction((address) => getCurrentPage() === 'invokecontract'
        && document.getElementById('caddress')?.value === address
        && document.getElementById('abiFile').options.length > 1, mint);
    await callsSettled(page);
    assert.deepEqual(await page.evaluate(() => Array.from(document.getElementById('abiFile').options, (o) => o.value)),
        ['', 'SPL']);
    await page.locator('#abiFile').selectOption('SPL');
    await callsSettled(page);
    await chooseFunction(page, 'mintInfo');
    await page.locator('#invokecontract_invoke').click();
    await page.waitForFunction(() => !!document.getElementById('invokecontract_out5')?.value);
    const info = await page.evaluate(() => Array.from(document.querySelectorAll('#outTable input'), (f) => f.value));
    assert.deepEqual(info, ['Token', owner, '0', '2', 'true', 'null']);

    // Accounts, minting and a transfer, each with the password.
    await send(s, 'createTokenAccount', [owner]);
    // A second one is not sent: the dialog says the account is there, with
    // the sentence for it above.
    await chooseFunction(page, 'createTokenAccount');
    await page.locator('#invokecontract_in0').fill(owner);
    await page.locator('#invokecontract_invoke').click();
    const exists = await dialogStartingWith(page, `${await s.msg(1)}:the owner already has a token account of this mint: `);
    assert.equal(exists.slice(exists.lastIndexOf(' ') + 1),
        JSON.parse(JSON.parse(await host.call('doReadContract', owner, mint, 'SPL', 'getTokenAccount',
            JSON.stringify([owner]))).Msg)[0]);
    await page.waitForFunction((text) => document.getElementById('dialoghint').textContent === text,
        JSON.parse(await host.call('doGetRes', 'main')).main_hint_tokenaccount);
    await closeDialog(page);
    await send(s, 'mintTo', [owner, '1000']);
    await send(s, 'createTokenAccount', [receiver]);

    // The transfer's confirmation names the receiver's associated token
    // account as such, and shows the amount in whole tokens too.
    const shownTransfer = await confirmationOf(s, 'transfer', [receiver, '250']);
    const ata = associatedAccount(receiver, mint);
    assert.deepEqual(shownTransfer.rows.filter(([label]) => label === 'Receiving token account'),
        [['Receiving token account', `${ata.match(/.{1,4}/g).join(' ')}\nthe receiver's associated token account`]]);
    assert.equal(shownTransfer.byId.amount0, '2.5 (250 base units; Decimals 2)');

    // A wrong password sends nothing; the confirmation stays for the right one.
    await confirmWith(page, 'wrong-pass');
    assert.match(await confirmFailure(page), /could not decrypt key with given password/);
    const balance = async (who) => JSON.parse(JSON.parse(await host.call('doReadContract', owner, mint, 'SPL',
        'balanceOf', JSON.stringify([who]))).Msg);
    assert.deepEqual(await balance(receiver), ['0']);
    await confirmed(s);
    assert.deepEqual(await balance(owner), ['750']);
    assert.deepEqual(await balance(receiver), ['250']);

    // Back on the asset page the balance is the owner's, in whole tokens
    // (the mint has 2 decimals).
    await page.locator('#contractasset').click();
    const again = await rowOf(page, mint);
    await balanceShown(page, again, '7.5');
    await assertNoPageErrors(s);
});
