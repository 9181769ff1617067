// The main page in a real browser against the real native side.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    assertNoPageErrors, closeDialog, isOpen, launchBrowser, openedPage, waitForDialog,
} from './harness.mjs';
import { DOC_KEY } from '../interop/fixtures.mjs';
import { refusingNode } from './refusing_node.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Opens the page on a fresh home and waits for its start: the wallet page's
// welcome carrying, with no node set, the code-23 message; no dialog.
const started = (t) => openedPage(browser, t);

// The functions the program's own script put on the page: own properties of
// the window that no script can replace, remove or redefine.
function injectedNames(page) {
    return page.evaluate(() => Object.getOwnPropertyNames(window).filter((name) => {
        const d = Object.getOwnPropertyDescriptor(window, name);
        return typeof d.value === 'function' && !d.writable && !d.configurable && d.enumerable;
    }).sort());
}

test('the program injects its 52 bound functions (the 41, the two of the confirmed send, the activity and the address book, the recovery phrase), each served by the host, fixed against page scripts', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const names = await injectedNames(page);
    assert.equal(names.length, 52, names.join(' '));
    for (const added of ['doPreviewSend', 'doSendPreviewed', 'doGetActivity', 'doExportActivity', 'doSaveContact',
        'doGetContacts', 'doDeleteContact', 'doNewPhrase', 'doImportPhrase', 'doDeriveAccount', 'doExportPhrase']) {
        assert.ok(names.includes(added), added);
    }
    // Each is a function of the host's table: a call with far too many
    // arguments is refused for its count, not as an unknown name.
    for (const name of names) {
        const answer = await host.request({ id: 1, name, args: JSON.stringify(new Array(12).fill(null)) });
        assert.deepEqual([answer.status, answer.result], [1, 'function arguments mismatch'], name);
    }
    const unknown = await host.request({ id: 1, name: 'doNoSuchFunction', args: '[]' });
    assert.match(unknown.result, /unknown function/, 'the check above can tell an unknown name');

    // A page script can neither replace a bound function nor the settling
    // function, nor cut the bridge off by replacing the engine's channel.
    const outcome = await page.evaluate(async () => {
        const before = window.doGetMsg;
        const settle = window.__mistrovaSettle;
        try { window.doGetMsg = () => 'replaced'; } catch (error) { /* strict code throws */ }
        try { delete window.doGetMsg; } catch (error) { /* strict code throws */ }
        try { window.__mistrovaSettle = () => {}; } catch (error) { /* strict code throws */ }
        window.webkit = { messageHandlers: { mistrova: { postMessage: () => { window.__stolen = true; } } } };
        return { same: window.doGetMsg === before && window.__mistrovaSettle === settle,
            text: await doGetMsg('0'), stolen: window.__stolen === true };
    });
    assert.deepEqual(outcome, { same: true, text: await s.msg(0), stolen: false });
    assert.deepEqual(await injectedNames(page), names);
    await assertNoPageErrors(s);
});

test('start with an account: wallet item highlighted, wallet page shown, code 23 in the dialog', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    // The first start (no account) shows no dialog; once an account exists
    // the start-up check reports the missing node as before.
    assert.equal(JSON.parse(await host.call('doImportAccount', 'password1', 'first', DOC_KEY)).Code, 0);
    await page.reload();
    await waitForDialog(page, s.code23);
    await page.locator('#page_qianbao').waitFor({ state: 'attached' });
    assert.deepEqual(await page.evaluate(() => Array.from(document.getElementsByClassName('active'), (e) => e.id)),
        ['qianbao']);
    assert.equal(await page.evaluate(() => getCurrentPage()), 'qianbao');
    assert.equal(await page.locator('#main_net').inputValue(), 'Ethereum');
    assert.equal(await page.locator('#fade').isVisible(), true, 'the overlay is up');
    assert.equal(await page.locator('#qianbao_welcome_box').isVisible(), false, 'no welcome beside an account');
    // The bound functions are in the page's own scope.
    assert.equal(await page.evaluate(() => typeof doGetMsg + typeof doTransfer), 'functionfunction');
    // The overlay takes every click while the dialog is open: it is what
    // lies under the pointer on the menu bar, and a click there opens nothing.
    const tools = await page.locator('#tools').boundingBox();
    const [x, y] = [tools.x + tools.width / 2, tools.y + tools.height / 2];
    assert.equal(await page.evaluate(([px, py]) => document.elementFromPoint(px, py).id, [x, y]), 'fade');
    await page.mouse.click(x, y);
    assert.equal(await isOpen(page, 'toolMenu'), false);
    await closeDialog(page);
    assert.equal(await page.locator('#fade').isVisible(), false);
    await assertNoPageErrors(s);
});

test('Tools drop-down opens under its item, closes on System and on a click outside', async (t) => {
    const s = await started(t);
    const { page } = s;

    await page.locator('#tools').click();
    assert.equal(await isOpen(page, 'toolMenu'), true);
    const item = await page.locator('#tools').boundingBox();
    const menu = await page.locator('#toolMenu').boundingBox();
    assert.ok(Math.abs(menu.x - item.x) < 1 && Math.abs(menu.y - (item.y + item.height)) < 1,
        `drop-down at ${menu.x},${menu.y}, item ends at ${item.x},${item.y + item.height}`);

    await page.locator('#system').hover();
    assert.equal(await isOpen(page, 'toolMenu'), false, 'moving onto System closes Tools');

    await page.locator('#tools').click();
    assert.equal(await isOpen(page, 'toolMenu'), true);
    await page.mouse.click(700, 500);
    assert.equal(await isOpen(page, 'toolMenu'), false, 'a click outside closes Tools');

    // An entry runs its action and the drop-down closes.
    await page.locator('#system').click();
    assert.equal(await isOpen(page, 'systemMenu'), true);
    await page.locator('#main_about').click();
    assert.equal(await isOpen(page, 'systemMenu'), false);
    await page.waitForFunction(() => getCurrentPage() === 'about' && document.getElementById('page_about') !== null);
    assert.equal(await page.evaluate(() => getCurrentMenu()), 'system');
    assert.equal(await page.locator('#page_qianbao').count(), 0, 'the previous page was removed');
    await assertNoPageErrors(s);
});

test('the dialog shows markup characters literally', async (t) => {
    const s = await started(t);
    const { page } = s;
    const cases = [
        '<b>bold</b> & <img src=x onerror="window.__hit=1">',
        '"quoted" \'single\' </div><script>window.__hit=1</script>',
    ];
    for (const text of cases) {
        await page.evaluate((m) => MYDIALOG.ShowDiv(m), text);
        assert.equal(await page.locator('#dialogcontent').textContent(), text);
        assert.equal(await page.evaluate(() => document.getElementById('dialogcontent').childElementCount), 0);
    }
    // The same through the native side: a catalogue text with a detail.
    await page.evaluate(() => showMsg(23, '<i>node</i>'));
    await waitForDialog(page, `${s.code23} : <i>node</i>`);
    await page.evaluate(() => showResult(JSON.stringify({ Code: 1, Msg: '<u>x</u>' })));
    assert.equal(await page.locator('#dialogcontent').textContent(), '<u>x</u>');
    assert.equal(await page.evaluate(() => window.__hit), undefined);
    await assertNoPageErrors(s);
});

test('the confirmation dialog answers true, false, or nothing when closed', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const labels = JSON.parse(await host.call('doGetRes', 'main'));
    const cases = [
        { press: `#dialogcontent button:has-text("${labels.main_ok}")`, answer: true },
        { press: `#dialogcontent button:has-text("${labels.main_cancel}")`, answer: false },
        { press: '#main_close', answer: 'no answer' },
    ];
    for (const { press, answer } of cases) {
        await page.evaluate(() => {
            window.__question = MYDIALOG.ShowConfirmDiv('Delete <this>?');
        });
        await page.locator('#dialogcontent button').first().waitFor({ state: 'visible' });
        assert.equal(await page.locator('#dialogcontent p').first().textContent(), 'Delete <this>?');
        assert.deepEqual(await page.locator('#dialogcontent button').allTextContents(),
            [labels.main_ok, labels.main_cancel]);
        await page.locator(press).click();
        await page.locator('#MyDiv').waitFor({ state: 'hidden' });
        // A button answers as it is pressed; a promise not settled by now is
        // never settled, so the race falls to the second, already settled one.
        assert.equal(await page.evaluate(() => Promise.race([window.__question, Promise.resolve('no answer')])),
            answer, `after pressing ${press}`);
    }
    await assertNoPageErrors(s);
});

test('changing the network empties the content area and switches the native chain', async (t) => {
    const s = await started(t);
    const { page } = s;
    // A node for the Ethereum family only: the node check tells the chains apart.
    const unreachable = await refusingNode(t);
    await page.evaluate((address) => doConfig(JSON.stringify({ ethAddress: address })), unreachable);
    assert.equal(JSON.parse(await page.evaluate(() => doCheckNode())).Code, 0);

    // The query page keeps its block while another page is shown.
    await page.evaluate(() => changePage('tools', 'querytx'));
    await page.locator('#page_querytx').waitFor({ state: 'attached' });
    await page.evaluate(() => { document.getElementById('page_querytx').dataset.kept = 'yes'; });
    await page.evaluate(() => changePage('qianbao', 'qianbao'));
    await page.locator('#page_qianbao').waitFor({ state: 'attached' });
    await page.evaluate(() => changePage('tools', 'querytx'));
    await page.waitForFunction(() => getCurrentPage() === 'querytx');
    assert.equal(await page.evaluate(() => document.getElementById('page_querytx').dataset.kept), 'yes');
    await page.evaluate(() => changePage('qianbao', 'qianbao'));
    await page.locator('#page_qianbao').waitFor({ state: 'attached' });
    const blocks = () => page.evaluate(() => Array.from(document.getElementById('pageContent').children, (e) => e.id));
    assert.deepEqual((await blocks()).sort(), ['page_qianbao', 'page_querytx']);
    await page.evaluate(() => { document.getElementById('page_qianbao').dataset.old = 'yes'; });

    await page.locator('#main_net').selectOption('Solana');
    await page.waitForFunction(() => {
        const block = document.getElementById('page_qianbao');
        return block !== null && block.dataset.old === undefined;
    });
    assert.deepEqual(await blocks(), ['page_qianbao'], 'only the rebuilt wallet page is left');
    assert.equal(await page.evaluate(() => getCurrentPage()), 'qianbao');
    assert.equal(JSON.parse(await page.evaluate(() => doCheckNode())).Code, 23, 'Solana has no node set');

    await page.evaluate(() => changePage('tools', 'querytx'));
    await page.locator('#page_querytx').waitFor({ state: 'attached' });
    assert.equal(await page.evaluate(() => document.getElementById('page_querytx').dataset.kept), undefined,
        'the query page opens afresh');
    await assertNoPageErrors(s);
});

// A text field in the content area to copy from and paste into.
async function addField(page, id, value, type = 'text') {
    await page.evaluate(([fieldId, text, kind]) => {
        const field = document.createElement('input');
        field.type = kind;
        field.id = fieldId;
        field.value = text;
        document.getElementById('pageContent').appendChild(field);
    }, [id, value, type]);
    return page.locator(`#${id}`);
}

// Pages whose opening goes on after their first call: left before that call
// is answered, their elements are gone; what fails there is not reported
// over the page the user went on to.
test('a page left while it opens reports nothing over the next page', async (t) => {
    const s = await started(t);
    const { page, requests } = s;
    // Waits (a minute at most) until the page has asked for `name` on `page`.
    async function asked(name, pageName) {
        const deadline = Date.now() + 60000;
        while (!requests.some((r) => r.name === name && r.args[0] === pageName)) {
            assert.ok(Date.now() < deadline, `${name}(${pageName}) was never asked`);
            await new Promise((resolve) => { setTimeout(resolve, 20); });
        }
    }
    for (const [menu, opened] of [['system', 'changepass'], ['system', 'config'], ['qianbao', 'qianbao']]) {
        requests.length = 0;
        // The page is inserted and its opening has made its first call ...
        const releaseComponent = s.holdCalls();
        await page.evaluate(([m, p]) => { changePage(m, p); }, [menu, opened]);
        await asked('doGetComponent', opened);
        releaseComponent();
        const releaseLabels = s.holdCalls();
        await asked('doGetRes', opened);
        // ... when the user goes on to another page.
        await page.evaluate(() => { changePage('system', 'about'); });
        releaseLabels();
        await page.waitForFunction(() => getCurrentPage() === 'about' && gResJson !== null);
        await page.evaluate(() => doGetMsg('0'));
        await page.evaluate(() => doGetMsg('0'));
        const dialog = await page.locator('#MyDiv').isVisible() ? await page.locator('#dialogcontent').textContent() : '';
        assert.equal(dialog, '', `${opened}: nothing shown over the page`);
    }
    await assertNoPageErrors(s);
});

test('right-click copy takes exactly the selected part of a field; paste goes in at the cursor', async (t) => {
    const s = await started(t);
    const { page } = s;
    const from = await addField(page, 'probe_from', '0x1234abcdEF5678');
    const to = await addField(page, 'probe_to', 'start-end');

    await from.focus();
    await from.evaluate((field) => field.setSelectionRange(4, 10));
    const box = await from.boundingBox();
    await page.mouse.click(box.x + 40, box.y + box.height / 2, { button: 'right' });
    assert.equal(await isOpen(page, 'menu'), true);
    const menu = await page.locator('#menu').boundingBox();
    assert.ok(Math.abs(menu.x - (box.x + 42)) < 1 && Math.abs(menu.y - (box.y + box.height / 2 + 2)) < 1);
    assert.equal(Math.round(menu.width), 100);
    await page.locator('#main_copy').click();
    assert.equal(await isOpen(page, 'menu'), false);
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) === '34abcd');

    // A right click inside the selected part keeps it; the paste replaces it.
    await to.focus();
    await to.evaluate((field) => field.setSelectionRange(0, 5));
    const target = await to.boundingBox();
    await page.mouse.click(target.x + 12, target.y + target.height / 2, { button: 'right' });
    await page.locator('#main_paste').click();
    await page.waitForFunction(() => document.getElementById('probe_to')?.value === '34abcd-end');
    await assertNoPageErrors(s);
});

// Selects part of a field, then copies with the right-click menu and with Ctrl+C.
async function copyBothWays(page, field) {
    await field.focus();
    await field.evaluate((element) => element.setSelectionRange(2, 8));
    const box = await field.boundingBox();
    await page.mouse.click(box.x + 20, box.y + box.height / 2, { button: 'right' });
    await page.locator('#main_copy').click();
    await page.evaluate(() => MYMENU.idle());
    const afterMenu = await page.evaluate(() => navigator.clipboard.readText());
    await field.focus();
    await field.evaluate((element) => element.setSelectionRange(2, 8));
    await page.keyboard.press('Control+c');
    await page.evaluate(() => MYMENU.idle());
    return [afterMenu, await page.evaluate(() => navigator.clipboard.readText())];
}

test('copy never takes text from a password field, nor from a key field its toggle has shown', async (t) => {
    const s = await started(t);
    const { page } = s;
    const clipboard = (text) => page.evaluate((value) => navigator.clipboard.writeText(value), text);

    const pass = await addField(page, 'probe_pass', 'secret-password', 'password');
    await clipboard('before');
    assert.deepEqual(await copyBothWays(page, pass), ['before', 'before']);

    // The import page's key field, shown as text by its toggle, is still a secret.
    await page.evaluate(() => changePage('system', 'import'));
    await page.locator('#import_kk_show').waitFor({ state: 'visible' });
    const key = page.locator('#import_kk');
    await key.fill('4c0883a69102937d6231');
    await page.locator('#import_kk_show').click();
    assert.equal(await key.getAttribute('type'), 'text');
    assert.deepEqual(await copyBothWays(page, key), ['before', 'before']);

    // The same steps copy from an ordinary field.
    const name = page.locator('#import_input_name');
    await name.fill('plain-name-text');
    assert.deepEqual(await copyBothWays(page, name), ['ain-na', 'ain-na']);
    await assertNoPageErrors(s);
});

test('Ctrl+C copies a field selection and Ctrl+V pastes it once', async (t) => {
    const s = await started(t);
    const { page } = s;
    const from = await addField(page, 'probe_from', 'alpha beta gamma');
    const to = await addField(page, 'probe_to', '');

    await from.focus();
    await from.evaluate((field) => field.setSelectionRange(6, 10));
    await page.keyboard.press('Control+c');
    await page.waitForFunction(async () => (await navigator.clipboard.readText()) === 'beta');

    await to.focus();
    await page.keyboard.press('Control+V');
    await page.evaluate(() => MYMENU.idle());
    assert.equal(await to.inputValue(), 'beta', 'the text went in once');
    await assertNoPageErrors(s);
});

test('labels switch to English after the language is set to "en"', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const chinese = JSON.parse(await host.call('doGetRes', 'main'));
    assert.equal(chinese.qianbao, '钱包');
    await page.waitForFunction((text) => document.getElementById('qianbao').textContent === text, chinese.qianbao);

    const answer = JSON.parse(await page.evaluate(() => doConfig(JSON.stringify({ language: 'en' }))));
    assert.equal(answer.Code, 0);
    await page.evaluate(() => initMenu());
    const cases = { qianbao: 'Wallet', contractasset: 'Contract Asset', transfer: 'Transfer', dataspace: 'Data Space',
        tools: 'Tools', system: 'System', main_close: 'Close', main_copy: 'Copy', main_query: 'Query Transaction',
        main_about: 'About Mistrova' };
    for (const [id, text] of Object.entries(cases)) {
        assert.equal(await page.locator(`#${id}`).textContent(), text, id);
    }
    assert.equal(await page.evaluate(() => gGetMainRes('main_ok')), 'Ok');
    // The node check now speaks English too.
    await page.evaluate(() => checkConfig());
    await waitForDialog(page, await host.call('doGetMsg', '23'));
    assert.match(await page.locator('#dialogcontent').textContent(), /^The blockchain node has not been configured/);
    await assertNoPageErrors(s);
});

test('bridge: each answer settles its own call; rejections carry the reason', async (t) => {
    const s = await started(t);
    const { page, host } = s;
    const expected = await Promise.all(['0', '1', '23', '12'].map((code) => host.call('doGetMsg', code)));
    const got = await page.evaluate(() => Promise.all(['0', '1', '23', '12'].map((code) => doGetMsg(code))));
    assert.deepEqual(got, expected);

    const outcomes = await page.evaluate(async () => {
        const settle = (p) => p.then((value) => ({ value }), (reason) => ({ reason }));
        return Promise.all([
            settle(doGetBalance()),
            settle(doGetBalance(5)),
            settle(doWebLog({ a: 1 })),
            settle(doWebLog('from the page')),
            settle(doGetRes(null)),
        ]);
    });
    assert.deepEqual(outcomes[0], { reason: 'function arguments mismatch' });
    assert.ok(typeof outcomes[1].reason === 'string' && outcomes[1].reason.length > 0, 'a number is refused');
    assert.ok(typeof outcomes[2].reason === 'string' && outcomes[2].reason.length > 0, 'an object is refused');
    assert.deepEqual(outcomes[3], { value: null }, 'a function without an answer gives null');
    assert.deepEqual(outcomes[4], { value: '' }, 'null is an empty text');
    await assertNoPageErrors(s);
});
