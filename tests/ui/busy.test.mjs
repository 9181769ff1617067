// The shell's working indicator in a real browser against the real native
// side: it appears once a call has run for a while, goes when the call has
// ended (answered or refused), never shows for quick calls, and the button
// that started a write stays disabled meanwhile.
//
// The page's clock is stopped (playwright's fake timers) and moved on only by
// the test, and calls are held open until the test lets them go: what the
// indicator does is judged against the page's own delays, never against how
// fast this machine happens to run.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import {
    assertNoPageErrors, callsSettled, dialogStartingWith, launchBrowser, pointerClick, startedPage,
} from './harness.mjs';

// The shell shows the indicator once calls have run this long, and hides it
// this long after the last has ended.
const BUSY_DELAY_MS = 300;
const IDLE_GRACE_MS = 150;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// From now on the page's timers fire only when the test moves its clock on.
// Timers the page set before stay on the real clock (and the fake clock
// cannot clear them), so the indicator is first let come to rest: no call
// under way and the indicator hidden means neither of its timers is pending.
// On a slow machine the opening's calls can take long enough to show it.
// The settling call is taken off the session's record of calls.
async function stopPageClock({ page, calls, requests }) {
    await callsSettled(page);
    await page.waitForFunction(() => document.getElementById('main_busy').hidden, null, { timeout: 60000 });
    calls.length = 0;
    requests.length = 0;
    const start = Date.now();
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 60000);
}

// Records every change of the indicator, in order, from now on.
function watchIndicator(page) {
    return page.evaluate(() => {
        const indicator = document.getElementById('main_busy');
        window.__busyLog = [];
        new MutationObserver(() => window.__busyLog.push(!indicator.hidden))
            .observe(indicator, { attributes: true, attributeFilter: ['hidden'] });
    });
}

const busyLog = (page) => page.evaluate(() => window.__busyLog);
const indicatorShown = (page) => page.evaluate(() => !document.getElementById('main_busy').hidden);
const progressCursor = (page) => page.evaluate(() => document.body.classList.contains('main_busy_on'));

// Waits until the page has made `count` calls of `name` (a held call is
// recorded as it is made). The limit is a hang guard only.
async function untilCalled(calls, name, count = 1) {
    for (let waited = 0; calls.filter((call) => call === name).length < count; waited += 20) {
        assert.ok(waited < 60000, `the page never called ${name}`);
        await sleep(20);
    }
}

async function openTransferPage(page) {
    await page.locator('#transfer').click();
    await page.locator('#transfer_transfer').waitFor({ state: 'visible' });
    // The page fills itself a moment after it is shown.
    await page.clock.runFor(100);
    await callsSettled(page);
}

test('a slow send: the indicator shows after the delay, the button stays disabled, both end with the answer', async (t) => {
    const s = await startedPage(browser, t);
    const { page, calls } = s;
    await stopPageClock(s);
    await openTransferPage(page);
    await watchIndicator(page);
    assert.equal(await indicatorShown(page), false, 'idle: no indicator');

    const release = s.holdCalls();
    await page.locator('#transfer_transfer').click();
    await untilCalled(calls, 'doPreviewSend');
    await page.clock.runFor(BUSY_DELAY_MS - 1);
    assert.equal(await indicatorShown(page), false, 'shown before the delay was over');
    assert.equal(await page.locator('#transfer_transfer').isDisabled(), true, 'the button is held at once');
    await page.clock.runFor(1);
    assert.equal(await indicatorShown(page), true, 'not shown once the delay was over');
    assert.equal(await progressCursor(page), true, 'the pointer shows progress');
    assert.equal(await page.locator('#transfer_transfer').isDisabled(), true, 'the button is held');
    // The indicator takes no click and hides nothing: the menu still works.
    const box = await page.locator('#main_busy').boundingBox();
    assert.notEqual(await page.evaluate(([x, y]) => document.elementFromPoint(x, y).id,
        [box.x + box.width / 2, box.y + box.height / 2]), 'main_busy');
    await pointerClick(page, page.locator('#transfer_transfer'));
    assert.deepEqual(calls.filter((name) => name === 'doPreviewSend'), ['doPreviewSend'], 'a held button sends once');

    release();
    // No node: the native side's refusal of the preview is shown, and the busy state ends.
    await dialogStartingWith(page, '');
    // The refusal's dialog reads its labels (doGetRes) as it opens; under
    // load those calls may still be under way. The grace runs from the end
    // of the last of them.
    await callsSettled(page);
    assert.equal(await indicatorShown(page), true, 'hidden before the grace after the last call');
    await page.clock.runFor(IDLE_GRACE_MS);
    assert.equal(await indicatorShown(page), false, 'still shown after the call has ended');
    assert.equal(await progressCursor(page), false);
    assert.equal(await page.locator('#transfer_transfer').isEnabled(), true);
    assert.deepEqual(await busyLog(page), [true, false]);
    await assertNoPageErrors(s);
});

test('quick calls, one after another or several at once, never show the indicator', async (t) => {
    const s = await startedPage(browser, t);
    const { page } = s;
    await stopPageClock(s);
    await watchIndicator(page);
    await page.evaluate(async () => {
        for (let i = 0; i < 20; i++) await doGetMsg(String(i));
        await Promise.all([doGetMsg('0'), doGetRes('main'), doGetAccounts()]);
    });
    // Well past the delay: a timer left running by any of them fires now.
    await page.clock.runFor(BUSY_DELAY_MS * 10);
    assert.deepEqual(await busyLog(page), [], 'the indicator never changed');
    assert.equal(await indicatorShown(page), false);
    await assertNoPageErrors(s);
});

test('a refused call ends the busy state like an answered one', async (t) => {
    const s = await startedPage(browser, t);
    const { page, calls } = s;
    await stopPageClock(s);
    await watchIndicator(page);
    const release = s.holdCalls();
    // Too many arguments: the native side refuses the call (its promise rejects).
    await page.evaluate(() => {
        window.__refused = doGetMsg('0', 'one too many').then(() => 'answered', (reason) => 'refused: ' + reason);
    });
    await untilCalled(calls, 'doGetMsg');
    await page.clock.runFor(BUSY_DELAY_MS);
    assert.equal(await indicatorShown(page), true);
    release();
    assert.equal(await page.evaluate(() => window.__refused), 'refused: function arguments mismatch');
    await page.clock.runFor(IDLE_GRACE_MS);
    assert.equal(await indicatorShown(page), false);
    assert.deepEqual(await busyLog(page), [true, false]);
    await assertNoPageErrors(s);
});

test('calls that overlap keep the indicator until the last has ended', async (t) => {
    const s = await startedPage(browser, t);
    const { page, calls } = s;
    await stopPageClock(s);
    await watchIndicator(page);
    const releaseFirstTwo = s.holdCalls();
    await page.evaluate(() => {
        window.__first = doGetMsg('0');
        window.__second = doGetMsg('1');
        // The page takes the first answer and makes another call.
        window.__third = window.__first.then(() => doGetMsg('2'));
    });
    await untilCalled(calls, 'doGetMsg', 2);
    await page.clock.runFor(BUSY_DELAY_MS);
    assert.equal(await indicatorShown(page), true);

    // The first two are answered; the third, made in between, is held.
    releaseFirstTwo();
    const releaseThird = s.holdCalls();
    await page.evaluate(() => Promise.all([window.__first, window.__second]));
    await untilCalled(calls, 'doGetMsg', 3);
    await page.clock.runFor(BUSY_DELAY_MS * 10);
    assert.equal(await indicatorShown(page), true, 'hidden while a call was still under way');

    releaseThird();
    await page.evaluate(() => window.__third);
    await page.clock.runFor(IDLE_GRACE_MS);
    assert.equal(await indicatorShown(page), false);
    assert.deepEqual(await busyLog(page), [true, false], 'shown once, hidden once');
    await assertNoPageErrors(s);
});
