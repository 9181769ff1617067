// Values are shown whole: balances, fees and addresses fit their fields (or
// the field grows) and carry the whole text as their hover title; the
// account selector shows each account's name beside its address; the
// language selector fits every language's name. Against the real native
// side and a real Ethereum node (anvil).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DEV, PASS } from '../interop/fixtures.mjs';
import { Anvil, weiToEther } from './anvil.mjs';
import { assertNoPageErrors, browserAndNode, callsSettled, rowAction, startedPage } from './harness.mjs';

const suite = browserAndNode('anvil', () => Anvil.start());

// Balances as a node may hold them: a long fraction, a long whole part, the
// most that 256 bits of wei can be.
const BALANCES = [
    999364153458225121130n,                        // 999.36415345822512113
    123456789012345678901234567890123456789n,
    2n ** 256n - 1n,
];

// A name that carries a direction control: shown with it as a visible mark.
const NAME = 'savings \u202Egnp.exe';
const SHOWN_NAME = 'savings [U+202E]gnp.exe';

async function started(t, language = 'en') {
    const session = await startedPage(suite.browser, t, {
        settings: { ethAddress: suite.anvil.url, language },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, NAME, DEV[0].key)).Code, 0);
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, '', DEV[1].key)).Code, 0);
        },
    });
    return session;
}

async function setBalance(address, wei) {
    await suite.anvil.rpc('anvil_setBalance', [address, '0x' + wei.toString(16)]);
}

// How a field shows its value: the whole text fits (or it wraps), and the
// hover title is the whole text.
function shown(page, id) {
    return page.evaluate((fieldId) => {
        const field = document.getElementById(fieldId);
        return {
            value: field.value,
            title: field.title,
            fits: field.scrollWidth <= field.clientWidth,
        };
    }, id);
}

async function assertWhole(page, id, expected) {
    assert.deepEqual(await shown(page, id), { value: expected, title: expected, fits: true }, id);
}

test('wallet page: every address and every balance is shown whole', async (t) => {
    const s = await started(t);
    const { page } = s;
    for (const wei of BALANCES) {
        await setBalance(DEV[0].address, wei);
        await page.evaluate(() => changePage('qianbao', 'qianbao'));
        await page.waitForFunction(() => document.getElementById('balance0')?.value !== ''
            && document.getElementById('balance1')?.value !== '');
        await assertWhole(page, 'balance0', weiToEther(wei));
        await assertWhole(page, 'address0', DEV[0].address);
        await assertWhole(page, 'address1', DEV[1].address);
    }
    await assertNoPageErrors(s);
});

test('transfer page: address, name, balance and fee are shown whole', async (t) => {
    const s = await started(t);
    const { page } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('add').options.length === 2);
    await page.locator('#add').selectOption(DEV[0].address);
    for (const wei of BALANCES) {
        await setBalance(DEV[0].address, wei);
        await page.evaluate(() => changePage('transfer', 'transfer'));
        await page.waitForFunction(() => document.getElementById('transfer_input_fee')?.value
            && document.getElementById('transfer_input_balance')?.value);
        await assertWhole(page, 'transfer_input_selectedAdd', DEV[0].address);
        await assertWhole(page, 'transfer_input_name', SHOWN_NAME);
        await assertWhole(page, 'transfer_input_balance', weiToEther(wei));
        const fee = await page.locator('#transfer_input_fee').inputValue();
        assert.match(fee, /^[0-9]+(\.[0-9]+)?$/);
        await assertWhole(page, 'transfer_input_fee', fee);
    }
    // Typed fields keep the page's width: only what the wallet fills in grows.
    const widths = await page.evaluate(() => ['transfer_input_toAddress', 'transfer_input_amount']
        .map((id) => getComputedStyle(document.getElementById(id)).width));
    assert.deepEqual(widths, ['300px', '300px']);
    await assertNoPageErrors(s);
});

test('password page: the address and the name of the account handed over are shown whole', async (t) => {
    const longName = 'household savings kept for the roof and the winter of next year';
    const s = await startedPage(suite.browser, t, {
        settings: { ethAddress: suite.anvil.url },
        async prepare(host) {
            assert.equal(JSON.parse(await host.call('doImportAccount', PASS, longName, DEV[0].key)).Code, 0);
        },
    });
    const { page, host } = s;
    await page.evaluate(() => changePage('qianbao', 'qianbao'));
    // The row's balance (the most 256 bits hold, left by an earlier case)
    // widens its field when it arrives and moves the row's menu button from
    // under the pointer, which closes the menu: act once it is shown.
    await page.waitForFunction(() => document.getElementById('name0')?.value !== undefined
        && document.getElementById('address0')?.value !== ''
        && document.getElementById('balance0')?.value !== '');
    await callsSettled(page);
    await rowAction(page, 'qianbao_button0', JSON.parse(await host.call('doGetRes', 'qianbao')).qianbao_changepass);
    await page.waitForFunction(() => getCurrentPage() === 'changepass'
        && document.getElementById('changepass_input_address')?.value !== '');
    await assertWhole(page, 'changepass_input_address', DEV[0].address);
    await assertWhole(page, 'changepass_input_name', longName);
    // The typed fields keep the page's width.
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('changepass_input_old')).width),
        '300px');
    await assertNoPageErrors(s);
});

test('account selector: each option shows the name beside the address; the value is the address', async (t) => {
    const s = await started(t);
    const { page } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('add').options.length === 2);
    const options = await page.evaluate(() => Array.from(document.getElementById('add').options,
        (o) => ({ text: o.text, value: o.value, title: o.title })));
    assert.deepEqual(options, [
        { text: `${SHOWN_NAME} \u2014 ${DEV[0].address}`, value: DEV[0].address,
            title: `${SHOWN_NAME} \u2014 ${DEV[0].address}` },
        { text: DEV[1].address, value: DEV[1].address, title: DEV[1].address },
    ]);
    // The chosen account's whole text is the selector's hover title.
    assert.equal(await page.locator('#add').getAttribute('title'), options[0].text);
    await page.locator('#add').selectOption(DEV[1].address);
    assert.equal(await page.locator('#add').getAttribute('title'), DEV[1].address);
    assert.equal(await page.evaluate(() => getCurrentAccount()), DEV[1].address);

    // The shell's own fill (after an import or a new account) shows the same.
    await page.evaluate(() => initMenu());
    await callsSettled(page);
    assert.deepEqual(await page.evaluate(() => Array.from(document.getElementById('add').options, (o) => o.text)),
        options.map((o) => o.text));
    // The selector stays on the menu bar's one line.
    const bar = await page.evaluate(() => {
        const items = Array.from(document.querySelectorAll('#menudiv li'), (li) => li.getBoundingClientRect().top);
        return new Set(items.map(Math.round)).size;
    });
    assert.equal(bar, 1, 'the menu bar keeps one line');
    await assertNoPageErrors(s);
});

test('a menu bar that wraps onto more rows never covers the top of the page', async (t) => {
    const s = await started(t);
    const { page } = s;
    await page.locator('#qianbao').click();
    await page.waitForFunction(() => document.getElementById('add').options.length === 2);
    const layout = () => page.evaluate(() => ({
        rows: new Set(Array.from(document.querySelectorAll('#menudiv li'),
            (li) => Math.round(li.getBoundingClientRect().top))).size,
        barBottom: document.getElementById('menudiv').getBoundingClientRect().bottom,
        pageTop: document.getElementById('pageContent').getBoundingClientRect().top,
    }));
    const wide = await layout();
    assert.equal(wide.rows, 1);
    // A narrow window: the bar takes more rows and the page moves down with it.
    await page.setViewportSize({ width: 700, height: 800 });
    await page.waitForFunction(() => document.getElementById('pageContent').getBoundingClientRect().top
        > document.getElementById('menudiv').getBoundingClientRect().bottom);
    const narrow = await layout();
    assert.ok(narrow.rows > 1, `rows: ${narrow.rows}`);
    assert.ok(narrow.pageTop - narrow.barBottom >= wide.pageTop - wide.barBottom, JSON.stringify({ wide, narrow }));
    // Wide again: the page comes back up to where it was.
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.waitForFunction((top) => document.getElementById('pageContent').getBoundingClientRect().top === top,
        wide.pageTop);
    await assertNoPageErrors(s);
});

// Whether every option's text fits inside the closed selector: its width
// beside the selector's arrow and its height.
function languageFits(page, names) {
    return page.evaluate((texts) => {
        const select = document.getElementById('config_select_language');
        const style = getComputedStyle(select);
        return texts.map((text) => {
            const probe = document.createElement('span');
            probe.style.font = style.font;
            probe.style.whiteSpace = 'pre';
            probe.textContent = text;
            document.body.appendChild(probe);
            const box = probe.getBoundingClientRect();
            probe.remove();
            const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            return { text, wide: box.width + 20 <= room, high: box.height <= select.clientHeight };
        });
    }, names);
}

for (const language of ['en', 'zh-CN', 'zh-TW']) {
    test(`settings page (${language}): the language selector fits every language's name`, async (t) => {
        const s = await started(t, language);
        const { page } = s;
        await page.evaluate(() => changePage('system', 'config'));
        await page.locator('#config_select_language').waitFor({ state: 'visible' });
        const names = await page.evaluate(() => Array.from(document.getElementById('config_select_language').options,
            (o) => o.text));
        for (const fit of await languageFits(page, [...names, '简体中文', '繁體中文'])) {
            assert.deepEqual(fit, { text: fit.text, wide: true, high: true });
        }
        assert.equal(await page.locator('#config_select_language').inputValue(), language);
        await assertNoPageErrors(s);
    });
}
