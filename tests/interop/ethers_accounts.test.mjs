// Keys and key files the wallet writes open to the same account in ethers,
// and keys ethers makes import into the wallet as the same account.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { BridgeHost } from './bridge_host.mjs';

const peers = process.env.MISTROVA_PEERS_DIR;
if (!peers) throw new Error('MISTROVA_PEERS_DIR must name the folder holding ethers');
const { ethers } = createRequire(path.join(peers, 'package.json'))('ethers');

const PASSWORD = 'interop-pass-1';
let host;

before(async () => {
    host = new BridgeHost();
    assert.equal((await host.envelope('doConfig', JSON.stringify({ language: 'en' }))).Code, 0);
});
after(async () => { await host.close(); });

async function accounts() {
    const text = await host.call('doGetAccounts');
    return text ? JSON.parse(text).accounts : [];
}

async function addressNamed(name) {
    const row = (await accounts()).find((account) => account.name === name);
    assert.ok(row, `no account named ${name}`);
    return row.address;
}

function keyFileOf(address) {
    const dir = path.join(host.home, '.mistrova', 'account', 'eth');
    const name = readdirSync(dir).find((file) => file.endsWith('--' + address));
    assert.ok(name, `no key file for ${address}`);
    return readFileSync(path.join(dir, name), 'utf8');
}

async function exportedKey(address) {
    assert.equal((await host.envelope('doExportAccount', address, PASSWORD)).Code, 0);
    return readFileSync(path.join(host.home, '.mistrova', 'export', address), 'utf8');
}

test('a new account opens in ethers from its key file and from its exported key', async () => {
    assert.equal((await host.envelope('doNewAccount', PASSWORD, 'made')).Code, 0);
    const address = await addressNamed('made');
    assert.equal(address, ethers.getAddress(address), 'EIP-55 text');

    const fromFile = ethers.Wallet.fromEncryptedJsonSync(keyFileOf(address), PASSWORD);
    assert.equal(fromFile.address, address);

    const hex = await exportedKey(address);
    assert.match(hex, /^([0-9a-f]{2}){1,32}$/);
    // The export holds the significant bytes; a 32-byte key is that number padded.
    const wallet = new ethers.Wallet(ethers.zeroPadValue('0x' + hex, 32));
    assert.equal(wallet.address, address);
    assert.equal(wallet.privateKey, fromFile.privateKey);
});

test('keys made by ethers import as the same account, a leading zero byte included', async () => {
    const keys = [
        ethers.Wallet.createRandom().privateKey.slice(2),
        // A scalar whose first byte is zero: exported with 62 digits.
        '00' + ethers.Wallet.createRandom().privateKey.slice(4),
    ];
    for (const [i, key] of keys.entries()) {
        const expected = new ethers.Wallet('0x' + key).address;
        const name = 'imported' + i;
        assert.equal((await host.envelope('doImportAccount', PASSWORD, name, key)).Code, 0);
        assert.equal(await addressNamed(name), expected);
        assert.equal(ethers.Wallet.fromEncryptedJsonSync(keyFileOf(expected), PASSWORD).address, expected);
        const hex = await exportedKey(expected);
        assert.equal(hex, key.replace(/^(00)+/, ''));
    }
});

test('a key file re-encrypted under a new password opens in ethers with it only', async () => {
    const address = await addressNamed('made');
    const changed = await host.envelope('doChangeAccountPass', 'eth', address, PASSWORD, 'second-pass-2');
    assert.equal(changed.Code, 0);
    const text = keyFileOf(address);
    assert.equal(ethers.Wallet.fromEncryptedJsonSync(text, 'second-pass-2').address, address);
    assert.throws(() => ethers.Wallet.fromEncryptedJsonSync(text, PASSWORD));
});
