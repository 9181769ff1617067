// The confirmation of a send as a test sees and works it: waiting for it,
// reading what it shows, confirming with a password, cancelling.
import assert from 'node:assert/strict';

export const CONFIRM_BOX = '#sendconfirm_box';

export async function waitForConfirm(page) {
    await page.locator(CONFIRM_BOX).waitFor({ state: 'visible' });
}

export async function confirmClosed(page) {
    await page.locator(CONFIRM_BOX).waitFor({ state: 'hidden' });
}

// An address as the dialog shows it, in groups of four, back in one piece.
export const ungrouped = (text) => text.replace(/ /g, '');

// What the open dialog shows: each row's label and value (the value's
// lines joined by "\n"), the values under their ids too, and the warnings
// with their codes, texts and colours.
export async function confirmShown(page) {
    await waitForConfirm(page);
    return page.evaluate(() => {
        const rows = Array.from(document.querySelectorAll('#sendconfirm_table tr'), (row) => {
            const head = row.querySelector('th');
            const cell = row.querySelector('td');
            return [head ? head.textContent : '', cell ? cell.textContent : ''];
        });
        const byId = {};
        for (const cell of document.querySelectorAll('#sendconfirm_table td[id]')) {
            byId[cell.id.replace(/^sendconfirm_/, '')] = cell.textContent;
        }
        const warnings = Array.from(document.querySelectorAll('#sendconfirm_table .sendconfirm_warning[data-code]'),
            (line) => ({ code: line.dataset.code, text: line.textContent, color: getComputedStyle(line).color }));
        const failure = document.getElementById('sendconfirm_failure');
        return {
            title: document.getElementById('sendconfirm_title').textContent,
            rows,
            byId,
            warnings,
            failure: failure.hidden ? '' : failure.textContent,
        };
    });
}

// Types the password into the dialog and presses Confirm (`press` may be
// 'dblclick' or 'Enter').
export async function confirmWith(page, pass, press = 'click') {
    await waitForConfirm(page);
    const field = page.locator('#sendconfirm_pass');
    assert.equal(await field.getAttribute('type'), 'password');
    await field.fill(pass);
    if (press === 'Enter') await field.press('Enter');
    else if (press === 'dblclick') await page.locator('#sendconfirm_confirm').dblclick();
    else await page.locator('#sendconfirm_confirm').click();
}

// Waits until the open dialog shows a failure; answers its text.
export async function confirmFailure(page) {
    await page.waitForFunction(() => {
        const failure = document.getElementById('sendconfirm_failure');
        return failure && !failure.hidden && failure.textContent !== ''
            && !document.getElementById('sendconfirm_confirm').disabled;
    });
    return page.locator('#sendconfirm_failure').textContent();
}

export async function cancelConfirm(page, how = 'button') {
    await waitForConfirm(page);
    if (how === 'Escape') await page.keyboard.press('Escape');
    else await page.locator('#sendconfirm_cancel').click();
    await confirmClosed(page);
}
