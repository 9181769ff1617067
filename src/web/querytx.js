// The transaction query page: looks a transaction up by its hash and shows
// the node's record as indented JSON. The shell keeps this page's block while
// other pages are shown, so the hash and the last result stay until the
// network changes. The record reaches the page only as a field value.

async function initPage() {
    await gLoadRes();
}

// A refused call is shown by gOneCall; the text area keeps what it had.
function queryByHash() {
    return gOneCall(null, querytx_query);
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
        // Not JSON (the node's reason, or nothing): there is no record to show,
        // and the previous one stays.
        return;
    }
    // Gone when the network changed while the node was asked.
    const area = document.getElementById('txinfo');
    if (area) area.value = JSON.stringify(record, null, 2);
}
