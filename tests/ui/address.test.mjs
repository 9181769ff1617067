// Copying and showing an address, in a real browser against the real native
// side: the wallet page's copy buttons put exactly the row's address on the
// clipboard; the transfer page shows the selected account's address as a QR
// code that an independent decoder (jsQR) reads back, with or without a node,
// on both chain kinds.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import jsQR from 'jsqr';

import { DEV, OTHER_PASS, PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, dialogStartingWith, launchBrowser, pageShown, startedPage,
} from './harness.mjs';

// Names that would do something if they were ever taken as markup.
const MARKUP_NAME = '<img src=x onerror="window.__hit=1">&amp;';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Started in English with both development accounts imported (no node),
// the wallet page showing their rows.
async function started(t) {
    const session = await startedPage(browser, t, {
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, 'dev', DEV[0].key)).Code, 0);
            assert.equal(JSON.parse(await host.call('doImportAccount', OTHER_PASS, MARKUP_NAME, DEV[1].key)).Code, 0);
        },
    });
    await openWallet(session.page, 2);
    return session;
}

async function openWallet(page, rows) {
    await page.locator('#qianbao').click();
    await page.waitForFunction((count) => document.querySelectorAll('#tableWallet tr').length === count + 1
        && document.getElementById('add').options.length === count, rows);
}

const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

// What a camera would see: the QR element as drawn on screen, read by jsQR.
// The screenshot is turned into pixels by the browser itself (a PNG data
// URL drawn on a canvas), so no image library of our own is involved.
async function decodedQr(page) {
    const qr = page.locator('#transfer_qr');
    await qr.waitFor({ state: 'visible' });
    await page.waitForFunction(() => {
        const image = document.getElementById('transfer_qr');
        return image.complete && image.naturalWidth > 0;
    });
    const png = await qr.screenshot();
    const { width, height, rgba } = await page.evaluate(async (base64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
        return { width: pixels.width, height: pixels.height, rgba: Array.from(pixels.data) };
    }, png.toString('base64'));
    const code = jsQR(Uint8ClampedArray.from(rgba), width, height, { inversionAttempts: 'dontInvert' });
    assert.ok(code, `no QR code found in the ${width}x${height} image`);
    return code.data;
}

// Opens the transfer page for the account `address` and waits until the
// page has asked for its balance (which, with no node, fails with a message).
async function transferPageFor(page, address) {
    await page.locator('#add').selectOption(address);
    await page.locator('#transfer').click();
    await page.waitForFunction((want) => document.getElementById('transfer_input_selectedAdd')?.value === want, address);
    await dialogStartingWith(page, '');
    await closeDialog(page);
}

test('wallet page: each copy button puts exactly its row\'s address on the clipboard', async (t) => {
    const s = await started(t);
    const { page } = s;
    for (const [row, account] of DEV.entries()) {
        await page.evaluate(() => navigator.clipboard.writeText('something else'));
        const button = page.locator(`#qianbao_copy${row}`);
        const copyLabel = await page.evaluate(() => gGetMainRes('main_copy'));
        assert.notEqual(copyLabel, '');
        assert.equal(await button.getAttribute('title'), copyLabel, 'labelled like the right-click copy');
        // The icons the button shows from now on: the tick lasts a moment of
        // real time, which a loaded machine may spend before a look.
        await page.evaluate((id) => {
            const shown = document.getElementById(id);
            window.__icons = [];
            new MutationObserver(() => window.__icons.push(shown.dataset.icon))
                .observe(shown, { attributes: true, attributeFilter: ['data-icon'] });
        }, `qianbao_copy${row}`);
        await button.click();
        await page.waitForFunction(async (want) => (await navigator.clipboard.readText()) === want, account.address);
        assert.equal(await clipboardText(page), account.address, `row ${row}`);
        // A tick says it worked, then the button is as before.
        await page.waitForFunction(() => window.__icons.at(-1) === 'copy');
        assert.deepEqual(await page.evaluate(() => window.__icons), ['copied', 'copy']);
    }
    // The address fields stay as they were: read-only, nothing left selected.
    assert.deepEqual(await page.evaluate(() => [0, 1].map((i) => {
        const field = document.getElementById('address' + i);
        return [field.value, field.readOnly, field.selectionStart === field.selectionEnd];
    })), DEV.map((account) => [account.address, true, true]));
    // A second visit builds the page again, copy buttons included.
    await page.locator('#transfer').click();
    await pageShown(page, 'transfer');
    await openWallet(page, 2);
    await page.locator('#qianbao_copy1').click();
    await page.waitForFunction(async (want) => (await navigator.clipboard.readText()) === want, DEV[1].address);
    await assertNoPageErrors(s);
});

test('transfer page: the QR code reads as the selected address and follows the selector, with no node', async (t) => {
    const s = await started(t);
    const { page } = s;
    await transferPageFor(page, DEV[0].address);
    assert.equal(await decodedQr(page), DEV[0].address);

    await page.locator('#add').selectOption(DEV[1].address);
    await dialogStartingWith(page, '');
    await closeDialog(page);
    await page.waitForFunction((want) => document.getElementById('transfer_input_selectedAdd')?.value === want,
        DEV[1].address);
    assert.equal(await decodedQr(page), DEV[1].address, 'the code follows the selector');
    // Only the image: the account's name (markup) made no element.
    assert.equal(await page.locator('#page_transfer img').count(), 1);
    await assertNoPageErrors(s);
});

test('transfer page: a Solana account\'s QR code reads as its Base58 address', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host } = s;
    await page.locator('#main_net').selectOption('Solana');
    await dialogStartingWith(page, '');
    await closeDialog(page);
    await callsSettled(page);
    assert.equal(JSON.parse(await host.call('doNewAccount', PASS, 'sol')).Code, 0);
    const address = JSON.parse(await host.call('doGetAccounts')).accounts[0].address;
    assert.match(address, /^[1-9A-HJ-NP-Za-km-z]{32,44}$/);
    await openWallet(page, 1);
    await transferPageFor(page, address);
    assert.equal(await decodedQr(page), address);
    await assertNoPageErrors(s);
});

test('transfer page: no account, no QR code', async (t) => {
    const s = await startedPage(browser, t);
    const { page } = s;
    await page.locator('#transfer').click();
    await page.locator('#transfer_transfer').waitFor({ state: 'visible' });
    await callsSettled(page);
    assert.equal(await page.locator('#transfer_qr').isVisible(), false);
    assert.equal(await page.evaluate(() => document.getElementById('transfer_qr').hasAttribute('src')), false);
    await assertNoPageErrors(s);
});
