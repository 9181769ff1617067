// The activity page: the transactions this wallet signed for the account
// chosen in the shell's selector on the current network, newest first, as
// the native side's journal keeps them (it asks the node about the open
// ones on each listing). A pending Ethereum-family transaction can be sped
// up or cancelled through the confirmation of a send.
//
// Every address and id here came from a transaction record, that is from
// outside: each is shown as text (gShowOutsideText), never as markup, and
// none is offered to be copied: an address planted in a history to look
// like one the user pays is the attack, so the page gives nothing to paste.

// Counts the listings; one that a newer listing (or leaving the page) has
// overtaken is dropped. The script runs again on every visit; the count
// carries on across visits.
var activity_listTurn = activity_listTurn || 0;

// Decimals of the coin amounts the records carry: wei, or lamports on Solana.
var ACTIVITY_COIN_DECIMALS = { Solana: 9 };

function activity_stillCurrent(turn) {
    return turn === activity_listTurn && getCurrentPage() === 'activity' && pagekit_byId('activity_rows') !== null;
}

// Milliseconds since the epoch as local "YYYY-MM-DD HH:MM:SS".
function activity_timeText(millis) {
    if (!Number.isSafeInteger(millis) || millis <= 0) return '';
    const date = new Date(millis);
    const two = (n) => String(n).padStart(2, '0');
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + ' '
        + two(date.getHours()) + ':' + two(date.getMinutes()) + ':' + two(date.getSeconds());
}

// A word of the record (its kind, its status) in the page's language; an
// unknown word is shown as it came.
function activity_word(prefix, word) {
    const text = pagekit_text(word);
    return gGetRes(prefix + text) || text;
}

// A cell holding text from outside.
function activity_outsideCell(text, long) {
    const span = document.createElement('span');
    gShowOutsideText(span, text);
    if (long) span.classList.add('activity_long');
    return span;
}

function activity_plainCell(text) {
    const span = document.createElement('span');
    span.textContent = text;
    return span;
}

// What was paid: the coin amount with its name, or a token's amount in its
// base units (the journal does not know its decimals) and the token under it.
function activity_amountCell(record) {
    if (record.token) {
        const box = document.createElement('div');
        box.append(activity_plainCell(pagekit_text(record.amount) + ' ' + pagekit_label('activity_baseunits', 'base units')),
            document.createElement('br'), activity_outsideCell(record.token, true));
        return box;
    }
    const decimals = ACTIVITY_COIN_DECIMALS[record.network] ?? 18;
    const coins = pagekit_units(record.value ?? '0', decimals);
    const coin = typeof SENDCONFIRM_COINS === 'object' ? SENDCONFIRM_COINS[record.network] || '' : '';
    return activity_plainCell(coins === null ? '' : coins + (coin ? ' ' + coin : ''));
}

// The two caps of an Ethereum-family fee in gwei ("max / priority"); none on Solana.
function activity_feeText(record) {
    const max = pagekit_units(record.maxFeePerGas, 9);
    const tip = pagekit_units(record.maxPriorityFeePerGas, 9);
    return max === null || tip === null ? '' : max + ' / ' + tip + ' gwei';
}

// The id as a link that opens the transaction query page with it.
function activity_idLink(id) {
    const link = document.createElement('a');
    link.className = 'activity_long activity_link';
    link.tabIndex = 0;
    link.setAttribute('role', 'link');
    gShowOutsideText(link, id);
    link.onclick = () => changePage('tools', 'querytx', { hash: pagekit_text(id) });
    return link;
}

function activity_canReplace(record) {
    return record.status === 'pending' && Boolean(record.chainId) && record.network !== 'Solana';
}

function activity_actions(record, n) {
    if (!activity_canReplace(record)) return [];
    const speedup = pagekit_button(pagekit_label('activity_speedup', 'Speed up'), null,
        () => activity_replace(speedup, record.id, 'speedup'));
    speedup.id = 'activity_speedup' + n;
    const cancel = pagekit_button(pagekit_label('activity_cancel', 'Cancel'), null,
        () => activity_replace(cancel, record.id, 'cancel'));
    cancel.id = 'activity_cancel' + n;
    return [speedup, cancel];
}

function activity_showRecords(records) {
    const body = pagekit_byId('activity_rows');
    body.replaceChildren();
    records.forEach((record, n) => {
        const row = pagekit_appendRow(body, [
            activity_plainCell(activity_timeText(record.time)),
            activity_plainCell(activity_word('activity_kind_', record.kind)),
            activity_plainCell(activity_word('activity_status_', record.status)),
            activity_outsideCell(record.to ?? '', true),
            activity_amountCell(record),
            activity_plainCell(activity_feeText(record)),
            activity_idLink(record.id),
            activity_actions(record, n),
        ]);
        row.id = 'activity_row' + n;
        row.dataset.status = pagekit_text(record.status);
    });
    pagekit_byId('activity_empty').hidden = records.length !== 0;
}

async function activity_list() {
    const turn = ++activity_listTurn;
    const address = getCurrentAccount();
    pagekit_byId('activity_rows').replaceChildren();
    pagekit_byId('activity_empty').hidden = true;
    pagekit_byId('activity_exported_file').textContent = '';
    if (!address) {
        pagekit_byId('activity_empty').hidden = false;
        return;
    }
    const answer = pagekit_parse(await doGetActivity(address));
    if (!activity_stillCurrent(turn)) return;
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const records = JSON.parse(answer.Msg);
    if (!Array.isArray(records)) throw new Error('the activity is not a list');
    activity_showRecords(records);
}

async function activity_refresh() {
    try {
        await activity_list();
    } catch (error) {
        await gShowFailure(error);
    }
}

// The replacement is what the confirmation shows and signs; the list is
// read again whatever came of it.
async function activity_replace(button, id, mode) {
    await gOneCall(button, async () => {
        const answer = await sendconfirm_run('doReplaceTx', [id, mode]);
        if (answer === null) return;
        if (!answer) await showMsg(27);
        else MYDIALOG.ShowDiv(pagekit_parse(answer).Msg);
        await activity_list();
    });
}

async function activity_onExport() {
    await gOneCall('activity_export', async () => {
        const address = getCurrentAccount();
        if (!address) return;
        const answer = pagekit_parse(await doExportActivity(address));
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
            return;
        }
        const shown = pagekit_byId('activity_exported_file');
        if (shown) shown.textContent = pagekit_label('activity_exported', 'Saved in the export folder as') + ' ' + answer.Msg;
    });
}

// Run by the shell whenever the account selector changes on this page.
async function accountChange() {
    await activity_refresh();
}

async function initPage() {
    await gLoadRes();
    await activity_refresh();
}
