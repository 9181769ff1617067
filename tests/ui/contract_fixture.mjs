// Contracts for the browser tests of the contract pages: compiled by the
// Solidity compiler of the test peers, written into a contract folder the
// wallet is pointed at, and deployed on anvil directly (its development
// accounts are unlocked there) when a test needs one on the chain.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { DEV, OTHER_PASS, PASS } from '../interop/fixtures.mjs';
import { Anvil } from './anvil.mjs';
import { browserAndNode, callsSettled, dialogStartingWith, SOURCE_DIR, startedPage } from './harness.mjs';

const FIXTURES = path.join(SOURCE_DIR, 'tests/fixtures/contracts');

// Text that would do something if it were ever taken as markup.
export const MARKUP = '<img src=x onerror="window.__hit=1">';

const tokenSource = readFileSync(path.join(FIXTURES, 'TestToken.sol'), 'utf8');

// A token like TestToken whose name() answers markup.
const markupTokenSource = tokenSource
    .replace('contract TestToken', 'contract MarkupToken')
    .replace('"Test Token"', JSON.stringify(MARKUP));

// A symbol that is markup and holds a right-to-left override: shown as
// text, with the control written as a visible mark.
export const HOSTILE_SYMBOL = `${MARKUP}\u202Egnp.exe`;

// A Solidity string literal of `text`: quotes escaped, and characters past
// ASCII as \u escapes (a plain literal holds ASCII only).
const solidityString = (text) => JSON.stringify(text)
    .replace(/[\u0080-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);

// A token like TestToken whose name and symbol are hostile text.
const hostileTokenSource = tokenSource
    .replace('contract TestToken', 'contract HostileToken')
    .replace('"Test Token"', solidityString(MARKUP))
    .replace('"TTK"', solidityString(HOSTILE_SYMBOL));

// What the forms of the invoke page must carry to the chain: a bool and an
// array, a function without inputs, a view with two outputs, overloads, a
// pure function.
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

    function twice(uint256 a) external pure returns (uint256) {
        return a * 2;
    }

    function pick(uint256 a) external view returns (uint256) {
        return a;
    }

    function pick(uint256 a, uint256 b) external view returns (uint256) {
        return a + b;
    }
}
`;

// {name: {abi, bin, runtime}} of TestToken, TestNft, MarkupToken, HostileToken and Probe.
// The compiler's answer is kept in the build's test cache (when the test
// names one) under the hash of the sources, the compile script and the
// peers' locked package versions: the contract test files compile once
// per build, not once each.
export function compileContracts() {
    const sources = {
        'TestToken.sol': tokenSource,
        'TestNft.sol': readFileSync(path.join(FIXTURES, 'TestNft.sol'), 'utf8'),
        'MarkupToken.sol': markupTokenSource,
        'HostileToken.sol': hostileTokenSource,
        'Probe.sol': probeSource,
    };
    const script = path.join(SOURCE_DIR, 'tests/peers/scripts/compile-solidity.mjs');
    const input = JSON.stringify(sources);
    const cacheDir = process.env.MISTROVA_TEST_CACHE_DIR;
    let kept = null;
    if (cacheDir) {
        const hash = createHash('sha256');
        for (const part of [readFileSync(script, 'utf8'),
            readFileSync(path.join(SOURCE_DIR, 'tests/peers/package-lock.json'), 'utf8'), input]) {
            hash.update(`${Buffer.byteLength(part)}:`).update(part);
        }
        kept = path.join(cacheDir, 'contracts', `${hash.digest('hex')}.json`);
        if (existsSync(kept)) return JSON.parse(readFileSync(kept, 'utf8'));
    }
    const output = execFileSync('node', [script],
        { input, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024, timeout: 120000 });
    const compiled = JSON.parse(output);
    if (kept) {
        // Written beside and renamed into place: a file compiling at the same
        // time reads no file or a whole one.
        mkdirSync(path.dirname(kept), { recursive: true });
        const part = `${kept}.${process.pid}.part`;
        writeFileSync(part, output);
        renameSync(part, kept);
    }
    return compiled;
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
    const deadline = Date.now() + 60000;  // a hang guard, not a speed claim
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


// ---- the browser side ---------------------------------------------------------------

// Compiled contracts, anvil and Chromium for the tests of one file: made
// before its first test (the contracts first), stopped after its last.
export function contractSuite() {
    // Filled in place: a hook of the file's top level may start at once,
    // before browserAndNode has answered.
    const compiled = {};
    const suite = browserAndNode('anvil', () => {
        Object.assign(compiled, compileContracts());
        return Anvil.start();
    });
    suite.compiled = compiled;
    return suite;
}

// The main page in English with the node set, `settings` saved, the first
// development account imported (the second too with `both`) and the first
// selected through the wallet page, as a user gets there; `prepare(host)`
// runs before the page is used. `calls` and `requests` start empty.
export async function startedWithAccounts(suite, t, { settings = {}, both = false, prepare } = {}) {
    const session = await startedPage(suite.browser, t, {
        settings: { ethAddress: suite.anvil.url, ...settings },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'dev', DEV[0].key)).Code, 0);
            if (both) assert.equal(JSON.parse(await host.call('doImportAccount', OTHER_PASS, 'second', DEV[1].key)).Code, 0);
            if (prepare) await prepare(host);
        },
    });
    const { page } = session;
    await page.locator('#qianbao').click();
    await page.waitForFunction((count) => document.getElementById('add').options.length === count, both ? 2 : 1);
    await page.locator('#add').selectOption(DEV[0].address);
    await callsSettled(page);
    session.calls.length = 0;
    session.requests.length = 0;
    return session;
}

// The values (or texts) of a selector's options.
export const selectOptions = (page, id, what = 'value') => page.evaluate(([selectId, key]) => Array.from(
    document.getElementById(selectId).options, (o) => o[key]), [id, what]);

// The rows of a contract form below its title and header rows:
// [name, value, type, placeholder].
export const formRows = (page, tableId) => page.evaluate((id) => Array.from(document.getElementById(id).rows)
    .slice(2).map((row) => {
        const field = row.cells[1].querySelector('input');
        return [row.cells[0].textContent, field.value, row.cells[2].textContent, field.placeholder];
    }), tableId);

// Whether a block is displayed with some height.
export const isShown = (page, id) => page.evaluate((blockId) => {
    const block = document.getElementById(blockId);
    return getComputedStyle(block).display !== 'none' && block.getBoundingClientRect().height > 0;
}, id);

// The message the page's own JSON parser gives for `text`.
export const parserMessage = (page, text) => page.evaluate((json) => {
    try {
        JSON.parse(json);
    } catch (error) {
        return error.message;
    }
    return '';
}, text);

// The argument lists of the page's calls of `name`.
export function requestsOf(session, name) {
    return session.requests.filter((r) => r.name === name).map((r) => r.args);
}

// Chooses a function of the invoke page by its shown name (the first of that name).
export async function chooseFunction(page, name) {
    const index = await page.evaluate((wanted) => Array.from(document.getElementById('contractFunc').options)
        .findIndex((o) => o.text === wanted), name);
    assert.ok(index >= 0, `function ${name} offered`);
    await page.locator('#contractFunc').selectOption({ index });
}

// The hash the dialog shows after the text of code 34, which leads into it
// ("... transaction id: 0x..."; the deploy page writes what it learns of the
// new contract under it).
export async function sentHashShown(session) {
    const prefix = await session.msg(34);
    await dialogStartingWith(session.page, `${prefix}0x`);
    const message = await session.page.evaluate(() => document.getElementById('dialogcontent').firstChild.textContent);
    assert.ok(message.startsWith(prefix), message);
    const hash = message.slice(prefix.length);
    assert.match(hash, /^0x[0-9a-f]{64}$/);
    return hash;
}

// The receipt of the transaction whose hash the dialog shows after the text
// of code 34 (which leads into it: "... transaction id: 0x..."); the
// transaction succeeded.
export async function sentTransaction(session, anvil) {
    const hash = await sentHashShown(session);
    const receipt = await receiptOf(anvil, hash);
    assert.equal(receipt.status, '0x1');
    return receipt;
}

// The words (up to 24 characters: longer ones may have to break) that the
// table cells under `scope` show broken over two lines; none is expected.
export const brokenWords = (page, scope) => page.evaluate((selector) => {
    const broken = [];
    for (const cell of document.querySelectorAll(`${selector} th, ${selector} td`)) {
        const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            for (const word of node.data.matchAll(/\S+/g)) {
                if (word[0].length > 24) continue;
                const range = document.createRange();
                range.setStart(node, word.index);
                range.setEnd(node, word.index + word[0].length);
                const lines = new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top)));
                if (lines.size > 1) broken.push(word[0]);
            }
        }
    }
    return broken;
}, scope);

// The argument lists of the page's previews of `name` (the send's
// arguments without the password).
export function previewsOf(session, name) {
    return requestsOf(session, 'doPreviewSend').filter((args) => args[0] === name).map((args) => JSON.parse(args[1]));
}
