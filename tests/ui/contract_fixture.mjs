// Contracts for the browser tests of the contract pages: compiled by the
// Solidity compiler of the test peers, written into a contract folder the
// wallet is pointed at, and deployed on anvil directly (its development
// accounts are unlocked there) when a test needs one on the chain.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { DEV } from '../interop/fixtures.mjs';

const SOURCE_DIR = process.env.MISTROVA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '..', '..');
const FIXTURES = path.join(SOURCE_DIR, 'tests/fixtures/contracts');

// Text that would do something if it were ever taken as markup.
export const MARKUP = '<img src=x onerror="window.__hit=1">';

const tokenSource = readFileSync(path.join(FIXTURES, 'TestToken.sol'), 'utf8');

// A token like TestToken whose name() answers markup.
const markupTokenSource = tokenSource
    .replace('contract TestToken', 'contract MarkupToken')
    .replace('"Test Token"', JSON.stringify(MARKUP));

// What the forms of the invoke page must carry to the chain: a bool and an
// array, a function without inputs, a view with two outputs.
const probeSource = `// SPDX-License-Identifier: MIT
pragma solidity ^0.8.0;

contract Probe {
    bool private flag;
    address[] private listed;
    uint256 public bumps;

    function setAll(bool f, address[] calldata list) external {
        flag = f;
        listed = list;
    }

    function state() external view returns (bool f, address[] memory list) {
        return (flag, listed);
    }

    function bump() external {
        bumps += 1;
    }

    function pair() external view returns (uint256 first, uint256 second) {
        return (7, 8);
    }
}
`;

// {name: {abi, bin, runtime}} of TestToken, TestNft, MarkupToken and Probe.
export function compileContracts() {
    const sources = {
        'TestToken.sol': tokenSource,
        'TestNft.sol': readFileSync(path.join(FIXTURES, 'TestNft.sol'), 'utf8'),
        'MarkupToken.sol': markupTokenSource,
        'Probe.sol': probeSource,
    };
    const output = execFileSync('node', [path.join(SOURCE_DIR, 'tests/peers/scripts/compile-solidity.mjs')],
        { input: JSON.stringify(sources), encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, timeout: 120000 });
    return JSON.parse(output);
}

// A fresh contract folder holding `files` ({file name: content}); removed
// when the test ends.
export function contractFolder(t, files) {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'mistrova-contracts-'));
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    for (const [name, content] of Object.entries(files)) writeFileSync(path.join(folder, name), content);
    return folder;
}

// The .abi and .bin files of the named compiled contracts.
export function contractFiles(compiled, names) {
    const files = {};
    for (const name of names) {
        files[`${name}.abi`] = JSON.stringify(compiled[name].abi);
        files[`${name}.bin`] = compiled[name].bin;
    }
    return files;
}

// A uint256 constructor argument, ABI-encoded.
export function uintArgument(value) {
    return BigInt(value).toString(16).padStart(64, '0');
}

// The node mines each transaction as it comes, but may answer its hash a
// moment before the receipt is there.
export async function receiptOf(anvil, hash) {
    const deadline = Date.now() + 10000;
    for (;;) {
        const receipt = await anvil.rpc('eth_getTransactionReceipt', [hash]);
        if (receipt) return receipt;
        assert.ok(Date.now() < deadline, `no receipt for ${hash}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// Deploys creation code (with its encoded arguments) from the first
// development account; answers the new contract's address.
export async function deployDirect(anvil, bin, args = '') {
    const hash = await anvil.rpc('eth_sendTransaction', [{ from: DEV[0].address, data: `0x${bin}${args}` }]);
    const receipt = await receiptOf(anvil, hash);
    assert.equal(receipt.status, '0x1', 'deployed');
    return receipt.contractAddress;
}

