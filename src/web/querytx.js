// The transaction query page: looks a transaction up by its hash and shows
// the node's record as indented JSON. The shell keeps this page's block while
// other pages are shown, so the hash and the last result stay until the
// network changes. The record reaches the page only as a field value, shown
// the shell's way for text from outside.

// A hand-off ({ hash }, from the activity page's id link) is taken once:
// the page shows that transaction, and showing the page again from the menu
// leaves whatever was typed since. The script runs again on every visit.
var querytx_takenHandOff = querytx_takenHandOff || null;

async function querytx_takeHandOff() {
    const handed = handOffFor('querytx');
    if (!handed || handed === querytx_takenHandOff || typeof handed.hash !== 'string') return;
    querytx_takenHandOff = handed;
    const field = document.getElementById('txhash');
    if (!field) return;
    field.value = handed.hash;
    await queryByHash();
}

async function initPage() {
    await gLoadRes();
    await querytx_takeHandOff();
}

async function reInit() {
    await querytx_takeHandOff();
}

// A refused call is shown by gOneCall; the text area keeps what it had.
function queryByHash() {
    return gOneCall(null, querytx_query);
}

// The answer envelope {Code, Msg} the native side gives when it could not
// ask at all (no node); a transaction record is never one.
function querytx_isEnvelope(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value)
        && Object.keys(value).length === 2 && typeof value.Code === 'number' && typeof value.Msg === 'string';
}

// The node's reason for a miss, after the page's own text; the plain
// "not found" says no more than that text.
function querytx_notFoundText(reason) {
    const text = gGetRes('querytx_notfound') || 'No transaction was found for this hash';
    return reason && reason !== 'not found' ? text + ' : ' + reason : text;
}

async function querytx_query() {
    const field = document.getElementById('txhash');
    const hash = field ? field.value : '';
    if (!hash) {
        await showMsg(29);
        return;
    }
    const answer = await doQueryTx(hash);
    let record;
    try {
        record = JSON.parse(answer);
    } catch (error) {
        record = undefined;  // the node's reason, or nothing: no record
    }
    // Gone when the network changed while the node was asked.
    const area = document.getElementById('txinfo');
    if (!area) return;
    if (record === undefined || record === null || querytx_isEnvelope(record)) {
        // A record shown before belongs to another hash: it goes.
        gShowOutsideText(area, '');
        MYDIALOG.ShowDiv(querytx_isEnvelope(record) ? record.Msg
            : querytx_notFoundText(record === undefined ? answer : ''));
        return;
    }
    gShowOutsideText(area, JSON.stringify(record, null, 2));
}
