// The shell's working indicator in a real browser against the real native
// side: it appears once a call has run for a while, goes when the call has
// ended (answered or refused), never shows for quick calls, and the button
// that started a write stays disabled meanwhile.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    assertNoPageErrors, callsSettled, dialogStartingWith, launchBrowser, pointerClick, startedPage,
} from './harness.mjs';

// The shell waits this long before it shows the indicator.
const BUSY_DELAY_MS = 300;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Records every change of the indicator with the page's clock, from now on.
function watchIndicator(page) {
    return page.evaluate(() => {
        const indicator = document.getElementById('main_busy');
        window.__busyLog = [];
        new MutationObserver(() => window.__busyLog.push({ shown: !indicator.hidden, at: performance.now() }))
            .observe(indicator, { attributes: true, attributeFilter: ['hidden'] });
    });
}

const busyLog = (page) => page.evaluate(() => window.__busyLog);
const indicatorShown = (page) => page.evaluate(() => !document.getElementById('main_busy').hidden);
const progressCursor = (page) => page.evaluate(() => document.body.classList.contains('main_busy_on'));

async function openTransferPage(page) {
    await page.locator('#transfer').click();
    await page.locator('#transfer_transfer').waitFor({ state: 'visible' });
}

test('a slow send: the indicator shows after the delay, the button stays disabled, both end with the answer', async (t) => {
    const s = await startedPage(browser, t);
    const { page, calls } = s;
    await openTransferPage(page);
    await callsSettled(page);
    await watchIndicator(page);
    assert.equal(await indicatorShown(page), false, 'idle: no indicator');

    const release = s.holdCalls();
    const clickedAt = await page.evaluate(() => performance.now());
    await page.locator('#transfer_transfer').click();
    await page.locator('#main_busy').waitFor({ state: 'visible' });
    const [shown] = await busyLog(page);
    assert.equal(shown.shown, true);
    assert.ok(shown.at - clickedAt >= BUSY_DELAY_MS - 5,
        `shown ${Math.round(shown.at - clickedAt)} ms after the click, not before ${BUSY_DELAY_MS}`);
    assert.equal(await progressCursor(page), true, 'the pointer shows progress');
    assert.equal(await page.locator('#transfer_transfer').isDisabled(), true, 'the button is held');
    // The indicator takes no click and hides nothing: the menu still works.
    const box = await page.locator('#main_busy').boundingBox();
    assert.notEqual(await page.evaluate(([x, y]) => document.elementFromPoint(x, y).id,
        [box.x + box.width / 2, box.y + box.height / 2]), 'main_busy');
    await pointerClick(page, page.locator('#transfer_transfer'));
    assert.deepEqual(calls.filter((name) => name === 'doTransfer'), ['doTransfer'], 'a held button sends once');

    release();
    // No sender: the native side's refusal is shown, and the busy state ends.
    await dialogStartingWith(page, '');
    await page.locator('#main_busy').waitFor({ state: 'hidden' });
    assert.equal(await progressCursor(page), false);
    assert.equal(await page.locator('#transfer_transfer').isEnabled(), true);
    assert.deepEqual((await busyLog(page)).map((entry) => entry.shown), [true, false]);
    await assertNoPageErrors(s);
});

test('quick calls, one after another or several at once, never show the indicator', async (t) => {
    const s = await startedPage(browser, t);
    const { page } = s;
    await watchIndicator(page);
    const spans = await page.evaluate(async () => {
        const spans = [];
        const timed = async (call) => {
            const start = performance.now();
            await call();
            spans.push({ start, end: performance.now() });
        };
        for (let i = 0; i < 20; i++) await timed(() => doGetMsg(String(i)));
        await Promise.all([timed(() => doGetMsg('0')), timed(() => doGetRes('main')), timed(() => doGetAccounts())]);
        return spans;
    });
    assert.equal(spans.length, 23);
    // Longer than the delay, so that a timer left running would have fired.
    await page.waitForTimeout(BUSY_DELAY_MS * 2);
    // On a loaded machine one of these calls may itself run past the delay,
    // and then the indicator rightly shows; it may never show for a quick
    // call, nor for quick calls that together last longer than the delay.
    const log = await busyLog(page);
    const unexplained = log.filter((entry) => entry.shown && !spans.some(
        (span) => entry.at - span.start >= BUSY_DELAY_MS - 5 && entry.at <= span.end + 1));
    assert.deepEqual(unexplained, [], 'shown while no call had run for the delay');
    if (spans.every((span) => span.end - span.start < BUSY_DELAY_MS)) {
        assert.deepEqual(log, [], 'the indicator never changed');
    }
    assert.equal(await indicatorShown(page), false);
    await assertNoPageErrors(s);
});

test('a refused call ends the busy state like an answered one', async (t) => {
    const s = await startedPage(browser, t);
    const { page } = s;
    await watchIndicator(page);
    const release = s.holdCalls();
    // Too many arguments: the native side refuses the call (its promise rejects).
    await page.evaluate(() => {
        window.__refused = doGetMsg('0', 'one too many').then(() => 'answered', (reason) => 'refused: ' + reason);
    });
    await page.locator('#main_busy').waitFor({ state: 'visible' });
    release();
    assert.equal(await page.evaluate(() => window.__refused), 'refused: function arguments mismatch');
    await page.locator('#main_busy').waitFor({ state: 'hidden' });
    assert.deepEqual((await busyLog(page)).map((entry) => entry.shown), [true, false]);
    await assertNoPageErrors(s);
});

test('calls that overlap keep the indicator until the last has ended', async (t) => {
    const s = await startedPage(browser, t);
    const { page } = s;
    await watchIndicator(page);
    const release = s.holdCalls();
    await page.evaluate(() => {
        window.__first = doGetMsg('0');
        window.__second = doGetMsg('1');
    });
    await page.locator('#main_busy').waitFor({ state: 'visible' });
    // The page takes the first answer while the second is still held back.
    await page.evaluate(() => {
        window.__third = window.__first.then(() => doGetMsg('2'));
    });
    release();
    await page.evaluate(() => Promise.all([window.__second, window.__third]));
    await page.locator('#main_busy').waitFor({ state: 'hidden' });
    assert.deepEqual((await busyLog(page)).map((entry) => entry.shown), [true, false], 'shown once, hidden once');
    await assertNoPageErrors(s);
});
