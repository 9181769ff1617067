// The data space pages in a real browser against the real native side.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { PASS } from '../interop/fixtures.mjs';
import {
    assertNoPageErrors, callsSettled, closeDialog, launchBrowser, pointerClick, rowAction as pickRowAction,
    startedPage, waitForDialog,
} from './harness.mjs';

const MASK = '**********';

let browser;

before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// The main page started, answers in English, the start-up dialog closed.
// `calls` records the name of every native call the page makes.
async function started(t) {
    return startedPage(browser, t);
}

// Opens the data space page and waits until its button reads `label`.
async function openSpace(page, label) {
    await page.locator('#dataspace').click();
    await page.waitForFunction((text) => {
        const button = document.getElementById('dataspace_load');
        return button !== null && button.textContent === text;
    }, label);
}

function rowNames(page) {
    return page.evaluate(() => Array.from(
        document.querySelectorAll('#dataspace_table input[id^="dataspace_name"]'), (e) => e.value));
}

function rowContents(page) {
    return page.evaluate(() => Array.from(
        document.querySelectorAll('#dataspace_table textarea[id^="dataspace_content"]'), (e) => e.value));
}

// The row number of a loaded note.
async function rowOf(page, name) {
    const id = await page.evaluate((wanted) => {
        const field = Array.from(document.querySelectorAll('#dataspace_table input[id^="dataspace_name"]'))
            .find((e) => e.readOnly && e.value === wanted);
        return field ? field.id : null;
    }, name);
    assert.ok(id, `a loaded row named ${JSON.stringify(name)}`);
    return id.slice('dataspace_name'.length);
}

// Opens a row's action menu and picks the entry with that label.
const rowAction = (page, n, label) => pickRowAction(page, `dataspace_button${n}`, label,
    { entries: ['Show', 'Hide', 'Recover', 'Change', 'Delete'] });

// The password field is emptied after every call that used it: each action
// that calls the native side has it typed again first.
async function typePassword(page, password = PASS) {
    await page.locator('#dataspace_pass').fill(password);
}

const passwordShown = (page) => page.locator('#dataspace_pass').inputValue();

// The confirmation buttons, first Ok then Cancel (their labels are the main
// page's, loaded once at start in the language of that moment).
const okButton = (page) => page.locator('#dialogcontent button').nth(0);
const cancelButton = (page) => page.locator('#dialogcontent button').nth(1);

async function loadWith(page, password) {
    await page.locator('#dataspace_pass').fill(password);
    await page.locator('#dataspace_load').click();
}

async function saveNotes(host, notes) {
    for (const [name, content] of notes) {
        assert.equal(JSON.parse(await host.call('doSaveDataSpace', name, content, PASS)).Code, 0, name);
    }
}

// The main page started with a data space initialised under PASS and
// holding `notes` ([name, content] pairs).
async function startedWithNotes(t, notes) {
    const s = await started(t);
    await s.host.call('doInitDataSpace', PASS);
    await saveNotes(s.host, notes);
    return s;
}

test('initialise: a short password is refused before any call, then the button turns to Load', async (t) => {
    const s = await started(t);
    const { page, host, calls } = s;
    await openSpace(page, 'Initialize Password');
    assert.equal(await page.locator('#dataspace_auth').textContent(), 'Personal Data Space Password');

    calls.length = 0;
    await loadWith(page, '1234567');
    await waitForDialog(page, await s.msg(39));
    assert.ok(!calls.includes('doInitDataSpace'), `calls: ${calls}`);
    assert.equal(JSON.parse(await host.call('doCheckDataSpace')).Code, 38);
    await closeDialog(page);

    assert.equal(await passwordShown(page), '1234567', 'no call: the field is kept');
    await loadWith(page, '12345678');
    await waitForDialog(page, 'Success');
    assert.equal(await passwordShown(page), '', 'emptied once used');
    assert.equal(await page.locator('#dataspace_load').textContent(), 'Load');
    assert.equal(JSON.parse(await host.call('doCheckDataSpace')).Code, 37);
    await closeDialog(page);

    // The button now loads: the new space is empty.
    await loadWith(page, '12345678');
    await waitForDialog(page, 'Success');
    assert.deepEqual(await rowNames(page), []);
    await assertNoPageErrors(s);
});

test('load lists every note masked, as text; a wrong password leaves the rows', async (t) => {
    const markup = '<img src=x onerror="window.__hit=1">';
    const s = await startedWithNotes(t, [['b', 'bravo'], ['a', 'alpha'], ['10', 'ten'], ['9', 'nine'], [markup, markup]]);
    const { page, host } = s;
    await openSpace(page, 'Load');

    await loadWith(page, PASS);
    await waitForDialog(page, 'Success');
    assert.deepEqual(await rowNames(page), ['10', '9', markup, 'a', 'b'], 'the store\'s byte order');
    assert.deepEqual(await rowContents(page), [MASK, MASK, MASK, MASK, MASK]);
    assert.equal(await page.locator('#dataspace_table img').count(), 0);
    assert.equal(await passwordShown(page), '', 'emptied once used');
    await closeDialog(page);

    // Shown contents are text too.
    await typePassword(page);
    await rowAction(page, await rowOf(page, markup), 'Show');
    await page.waitForFunction((n) => (document.getElementById(`dataspace_content${n}`)?.value ?? '**********') !== '**********',
        await rowOf(page, markup));
    assert.equal(await page.locator('#dataspace_table img').count(), 0);
    assert.equal(await page.evaluate(() => window.__hit), undefined);

    assert.equal(await passwordShown(page), '', 'emptied after a show');
    await loadWith(page, 'wrong password');
    await waitForDialog(page, 'Failed:Password Error');
    assert.deepEqual(await rowNames(page), ['10', '9', markup, 'a', 'b']);
    assert.equal(await passwordShown(page), '', 'emptied after a refusal');
    await assertNoPageErrors(s);
});

test('show and hide; change needs a shown note, asks with the new content, and cancel calls nothing', async (t) => {
    const s = await startedWithNotes(t, [['a', 'alpha'], ['b', 'bravo']]);
    const { page, host, calls } = s;
    await openSpace(page, 'Load');
    await loadWith(page, PASS);
    await waitForDialog(page, 'Success');
    await closeDialog(page);
    const n = await rowOf(page, 'a');
    const area = page.locator(`#dataspace_content${n}`);

    // Change on a masked row: message 45, nothing sent.
    calls.length = 0;
    await rowAction(page, n, 'Change');
    await waitForDialog(page, await s.msg(45));
    assert.ok(!calls.includes('doChangeDataSpace'), `calls: ${calls}`);
    await closeDialog(page);

    await typePassword(page);
    await rowAction(page, n, 'Show');
    await page.waitForFunction((id) => document.getElementById(id)?.value === 'alpha', `dataspace_content${n}`);
    await rowAction(page, n, 'Hide');
    assert.equal(await area.inputValue(), MASK);
    await typePassword(page);
    await rowAction(page, n, 'Show');
    await page.waitForFunction((id) => document.getElementById(id)?.value === 'alpha', `dataspace_content${n}`);

    await area.fill('alpha, changed');
    const question = `${await s.msg(41)}:\r\nalpha, changed`;
    calls.length = 0;
    await typePassword(page);
    await rowAction(page, n, 'Change');
    await page.locator('#dialogcontent button').first().waitFor({ state: 'visible' });
    assert.equal(await page.locator('#dialogcontent p').first().textContent(), question);
    await cancelButton(page).click();
    await callsSettled(page);
    assert.ok(!calls.includes('doChangeDataSpace'), `calls: ${calls}`);
    assert.equal(JSON.parse(await host.call('doGetDataItem', PASS, 'a')).Msg, 'alpha');

    await typePassword(page);
    await rowAction(page, n, 'Change');
    await okButton(page).click();
    await waitForDialog(page, 'Success');
    assert.equal(JSON.parse(await host.call('doGetDataItem', PASS, 'a')).Msg, 'alpha, changed');
    assert.equal(await area.inputValue(), 'alpha, changed', 'the list is not reloaded');
    assert.equal(await passwordShown(page), '', 'emptied once used');
    await assertNoPageErrors(s);
});

test('delete asks first, then deletes and reloads the list', async (t) => {
    const s = await startedWithNotes(t, [['a', 'alpha'], ['b', 'bravo']]);
    const { page, host, calls } = s;
    await openSpace(page, 'Load');
    await loadWith(page, PASS);
    await waitForDialog(page, 'Success');
    await closeDialog(page);

    calls.length = 0;
    await typePassword(page);
    await rowAction(page, await rowOf(page, 'b'), 'Delete');
    await page.locator('#dialogcontent button').first().waitFor({ state: 'visible' });
    assert.equal(await page.locator('#dialogcontent p').first().textContent(), await s.msg(42));
    assert.ok(!calls.includes('doDeleteDataSpace'), 'nothing is deleted before the answer');
    await okButton(page).click();
    await waitForDialog(page, 'Success');
    await page.waitForFunction(() => document.querySelectorAll('#dataspace_table tr').length === 2);
    assert.deepEqual(await rowNames(page), ['a']);
    assert.deepEqual(calls.filter((c) => c.includes('DataSpace')), ['doDeleteDataSpace', 'doGetDataSpace']);
    assert.equal(await passwordShown(page), '', 'emptied after the delete and the reload');
    assert.equal(JSON.parse(await host.call('doGetDataSpace', PASS)).Msg, JSON.stringify({ a: MASK }));
    await assertNoPageErrors(s);
});

test('Add and Save: an existing name says "Already exists" and keeps the row; a new one is listed', async (t) => {
    const s = await startedWithNotes(t, [['a', 'alpha']]);
    const { page, host } = s;
    await openSpace(page, 'Load');
    await page.locator('#dataspace_pass').fill(PASS);

    await page.locator('#dataspace_add').click();
    const name = page.locator('#dataspace_table input[id^="dataspace_name"]').last();
    const content = page.locator('#dataspace_table textarea').last();
    assert.equal(await name.isEditable(), true);
    await name.fill('a');
    await content.fill('another alpha');
    await page.locator('#dataspace_table button', { hasText: 'Save' }).click();
    await waitForDialog(page, 'Already exists');
    assert.equal(await name.inputValue(), 'a', 'the new row stays');
    assert.equal(await content.inputValue(), 'another alpha');
    assert.equal(JSON.parse(await host.call('doGetDataItem', PASS, 'a')).Msg, 'alpha');
    assert.equal(await passwordShown(page), '', 'emptied after a refusal');
    await closeDialog(page);

    await name.fill('c');
    await typePassword(page);
    await page.locator('#dataspace_table button', { hasText: 'Save' }).click();
    await waitForDialog(page, 'Success');
    await page.waitForFunction(() => document.querySelectorAll('#dataspace_table button.button1[id^="dataspace_button"]').length === 2);
    assert.deepEqual(await rowNames(page), ['a', 'c']);
    assert.deepEqual(await rowContents(page), [MASK, MASK]);
    assert.equal(JSON.parse(await host.call('doGetDataItem', PASS, 'c')).Msg, 'another alpha');
    await assertNoPageErrors(s);
});

test('Save: a double click saves once, the button waiting for the answer and the reload', async (t) => {
    const s = await startedWithNotes(t, [['a', 'alpha']]);
    const { page, host, calls } = s;
    await openSpace(page, 'Load');
    await page.locator('#dataspace_add').click();
    await page.locator('#dataspace_table input[id^="dataspace_name"]').last().fill('twice');
    await page.locator('#dataspace_table textarea').last().fill('once only');
    await typePassword(page);
    const save = page.locator('#dataspace_table button', { hasText: 'Save' });

    // While the save is under way the button is disabled and takes no click.
    const release = s.holdCalls();
    calls.length = 0;
    await save.dblclick();
    await page.waitForFunction(() => Array.from(document.querySelectorAll('#dataspace_table button'))
        .some((b) => b.textContent === 'Save' && b.disabled));
    await pointerClick(page, save);
    release();
    await waitForDialog(page, 'Success');
    await page.waitForFunction(() => document.querySelectorAll('#dataspace_table tr').length === 3);
    await callsSettled(page);
    assert.deepEqual(calls.filter((c) => c === 'doSaveDataSpace'), ['doSaveDataSpace']);
    assert.deepEqual(await rowNames(page), ['a', 'twice']);
    assert.equal(JSON.parse(await host.call('doGetDataSpace', PASS)).Msg, JSON.stringify({ a: MASK, twice: MASK }));
    await assertNoPageErrors(s);
});

test('password page refuses "null", short and mismatched passwords before any call', async (t) => {
    const s = await startedWithNotes(t, [['a', 'alpha']]);
    const { page, host, calls } = s;
    await page.evaluate(() => changePage('system', 'spacepass'));
    await page.waitForFunction(() => document.getElementById('spacepass_change')?.textContent === 'Change');
    assert.equal(await page.locator('#spacepass_old').textContent(), 'Old Password');
    assert.equal(await page.locator('#spacepass_hint').textContent(),
        'Note: Please keep your password safe. Forgetting your password cannot be recovered.');

    const cases = [
        { old: PASS, fresh: 'null', confirm: 'null', code: 39 },
        { old: PASS, fresh: '1234567', confirm: '1234567', code: 39 },
        { old: PASS, fresh: '', confirm: '', code: 39 },
        { old: 'null', fresh: 'new password', confirm: 'new password', code: 39 },
        { old: 'short', fresh: 'new password', confirm: 'new password', code: 39 },
        { old: PASS, fresh: 'new password', confirm: 'new passwort', code: 30 },
    ];
    for (const c of cases) {
        await page.locator('#spacepass_input_old').fill(c.old);
        await page.locator('#spacepass_input_new').fill(c.fresh);
        await page.locator('#spacepass_input_confirm').fill(c.confirm);
        calls.length = 0;
        await page.locator('#spacepass_change').click();
        await waitForDialog(page, await s.msg(c.code));
        assert.ok(!calls.includes('doChangeSpacePass'), `${JSON.stringify(c)}: ${calls}`);
        await closeDialog(page);
    }

    await page.locator('#spacepass_input_confirm').fill('new password');
    s.calls.length = 0;
    await page.locator('#spacepass_change').dblclick();
    await waitForDialog(page, 'Success');
    await callsSettled(page);
    assert.deepEqual(calls.filter((name) => name === 'doChangeSpacePass'), ['doChangeSpacePass'], 'changed once');
    assert.deepEqual(await page.evaluate(() => ['old', 'new', 'confirm'].map(
        (f) => document.getElementById(`spacepass_input_${f}`).value)), ['', '', ''], 'emptied once used');
    assert.equal(JSON.parse(await host.call('doGetDataItem', 'new password', 'a')).Msg, 'alpha');
    assert.equal(JSON.parse(await host.call('doGetDataSpace', PASS)).Msg, 'Failed:Password Error');
    await assertNoPageErrors(s);
});
