// The start the Solana page tests share: the main page on a fresh home whose
// wallet holds one new, funded Solana account, switched to Solana with that
// account selected.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { callsSettled, closeDialog, SOURCE_DIR, startedPage, waitForDialog } from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const web3 = peers('@solana/web3.js');
const bs58 = peers('bs58').default ?? peers('bs58');

// The account is named `name`, stored under `password` and given 2 SOL by
// `node`; the wallet talks to `nodeUrl` (a proxy in front of `node`, or the
// node itself). With `contractFolder`, the settings name an empty contract
// folder removed after the test. Answers the session and `owner`, the
// account's address.
export async function startedWithSolanaAccount(browser, t, node,
    { password, name = 'payer', nodeUrl = node.url, contractFolder = false }) {
    const pair = web3.Keypair.generate();
    const owner = pair.publicKey.toBase58();
    const settings = { solAddress: nodeUrl };
    if (contractFolder) {
        const folder = mkdtempSync(path.join(os.tmpdir(), 'mistrova-sol-'));
        t.after(() => rmSync(folder, { recursive: true, force: true }));
        settings.contractDir = folder;
    }
    const s = await startedPage(browser, t, {
        settings,
        async prepare(host) {
            await host.call('doChangeNet', 'Solana');
            const imported = JSON.parse(await host.call('doImportAccount', password, name, bs58.encode(pair.secretKey)));
            assert.equal(imported.Code, 0, imported.Msg);
        },
    });
    await node.airdrop(owner, 2_000_000_000n);
    await s.page.locator('#main_net').selectOption('Solana');
    await waitForDialog(s.page, await s.msg(0));
    await closeDialog(s.page);
    await s.page.waitForFunction((address) => document.getElementById('add')?.value === address, owner);
    await callsSettled(s.page);
    return { ...s, owner };
}
