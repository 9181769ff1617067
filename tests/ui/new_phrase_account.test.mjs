// The new account page's "Create with a recovery phrase": the words are
// shown once, then hidden, and three of them must be typed back. A wrong
// word blocks creation and drops the phrase; the right ones make the
// accounts a standard library derives from the phrase shown, in the word
// list of the language the page speaks.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, SOURCE_DIR, startedPage, waitForDialog,
} from './harness.mjs';

const peers = createRequire(path.join(SOURCE_DIR, 'tests/peers/package.json'));
const { HDNodeWallet, wordlists } = peers('ethers');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function openNewAccount(page) {
    await page.evaluate(() => changePage('system', 'newaccount'));
    await page.locator('#newaccount_phrase_make').waitFor({ state: 'visible' });
    await page.waitForFunction(() => gGetRes('newaccount_phrase_make') !== '');
}

// Makes a phrase on the page and answers its words, then hides them.
async function shownPhrase(page) {
    await page.locator('#name').fill('phrase wallet');
    await page.locator('#pass').fill(PASS);
    await page.locator('#repass').fill(PASS);
    await page.locator('#newaccount_phrase_make').click();
    await page.locator('#newaccount_phrase_words').waitFor({ state: 'visible' });
    const phrase = await page.locator('#newaccount_phrase_words').textContent();
    await page.locator('#newaccount_phrase_written').click();
    await page.locator('#newaccount_phrase_check').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#newaccount_phrase_words').textContent(), '', 'the words are hidden');
    return phrase;
}

// The places asked for (1-based), read from the labels.
async function askedPlaces(page) {
    const places = [];
    for (let i = 0; i < 3; i++) {
        const label = await page.locator(`#newaccount_phrase_label_${i}`).textContent();
        places.push(Number(label.match(/(\d+)$/)[1]));
    }
    return places;
}

const importsSent = (requests) => requests.filter((r) => r.name === 'doImportPhrase');

test('a wrong word blocks creation and drops the phrase', async (t) => {
    const s = await startedPage(browser, t);
    const { page, host, requests } = s;
    await openNewAccount(page);
    const words = (await shownPhrase(page)).split(' ');
    assert.equal(words.length, 12);
    const places = await askedPlaces(page);
    assert.equal(new Set(places).size, 3, `three distinct places: ${places}`);
    for (const [i, place] of places.entries()) {
        const word = i === 1 ? (words[place - 1] === 'zoo' ? 'abandon' : 'zoo') : words[place - 1];
        await page.locator(`#newaccount_phrase_word_${i}`).fill(word);
    }
    await page.locator('#newaccount_phrase_confirm').click();
    await waitForDialog(page, (JSON.parse(await host.call('doGetRes', 'newaccount'))).newaccount_phrase_mismatch);
    await callsSettled(page);
    assert.deepEqual(importsSent(requests), [], 'nothing is sent');
    assert.equal(await host.call('doGetAccounts'), '', 'no account was made');
    await closeDialog(page);
    assert.equal(await page.locator('#newaccount_phrase_check').isVisible(), false);
    await assertNoPageErrors(s);
});

for (const [language, wordlist] of [['en', 'en'], ['zh-TW', 'zh_tw']]) {
    test(`(${language}) the right words make the accounts of the phrase shown`, async (t) => {
        const s = await startedPage(browser, t, { settings: { language } });
        const { page, host, requests } = s;
        await openNewAccount(page);
        const phrase = await shownPhrase(page);
        const words = phrase.split(' ');
        for (const [i, place] of (await askedPlaces(page)).entries()) {
            await page.locator(`#newaccount_phrase_word_${i}`).fill(` ${words[place - 1]} `);
        }
        await page.locator('#newaccount_phrase_confirm').click();
        const eth = HDNodeWallet.fromPhrase(phrase, '', "m/44'/60'/0'/0/0", wordlists[wordlist]).address;
        await page.waitForFunction((expected) => {
            const box = document.getElementById('MyDiv');
            return box && box.style.display === 'block'
                && document.getElementById('dialogcontent').textContent.includes(expected);
        }, eth);
        assert.deepEqual(importsSent(requests).map((r) => r.args.slice(0, 2)), [[phrase, '']]);
        for (const id of ['#pass', '#repass', '#newaccount_phrase_word_0']) {
            assert.equal(await page.locator(id).inputValue(), '', `${id} emptied`);
        }
        assert.ok(!(await page.locator('body').innerText()).includes(words.slice(0, 3).join(' ')), 'the phrase is gone');
        await closeDialog(page);
        const accounts = JSON.parse(await host.call('doGetAccounts')).accounts;
        assert.deepEqual(accounts.map((a) => [a.address, a.name]), [[eth, 'phrase wallet']]);
        await assertNoPageErrors(s);
    });
}
