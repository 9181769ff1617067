// Settings' "Show recovery phrase": the stored phrase appears only after its
// password, in a paragraph that cannot be selected or copied; a wrong
// password shows the refusal and nothing of the phrase; the password field
// is emptied either way.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PASS } from '../interop/fixtures.mjs';
import { assertNoPageErrors, closeDialog, launchBrowser, startedPage, waitForDialog } from './harness.mjs';

const PHRASE = 'legal winner thank year wave sausage worth useful legal winner thank yellow';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('the phrase is shown after its password only, and cannot be selected or copied', async (t) => {
    const s = await startedPage(browser, t, {
        prepare: async (host) => {
            assert.equal(JSON.parse(await host.call('doImportPhrase', PHRASE, '', PASS, 'kept')).Code, 0);
        },
    });
    const { page } = s;
    await page.evaluate(() => changePage('system', 'config'));
    await page.locator('#config_phrase_show').waitFor({ state: 'visible' });
    await page.waitForFunction(() => gGetRes('config_phrase_show') !== '');

    await page.locator('#config_phrase_pass').fill('not the password');
    await page.locator('#config_phrase_show').click();
    await waitForDialog(page, 'Failed:could not decrypt key with given password');
    assert.equal(await page.locator('#config_phrase_words').textContent(), '');
    assert.equal(await page.locator('#config_phrase_pass').inputValue(), '');
    await closeDialog(page);

    await page.locator('#config_phrase_pass').fill(PASS);
    await page.locator('#config_phrase_show').click();
    await page.waitForFunction((phrase) => document.getElementById('config_phrase_words')?.textContent === phrase, PHRASE);
    assert.equal(await page.locator('#config_phrase_pass').inputValue(), '');
    const copied = await page.evaluate(() => {
        const words = document.getElementById('config_phrase_words');
        const range = document.createRange();
        range.selectNodeContents(words);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        const data = new DataTransfer();
        const event = new ClipboardEvent('copy', { clipboardData: data, bubbles: true, cancelable: true });
        const allowed = words.dispatchEvent(event);
        return { userSelect: getComputedStyle(words).userSelect, allowed };
    });
    assert.deepEqual(copied, { userSelect: 'none', allowed: false });
    await assertNoPageErrors(s);
});
