// Writes the selected account's private key into the export folder.

async function exportAct() {
    await gOneCall('export_export', export_runExport);
}

async function export_runExport() {
    const address = document.getElementById('export_select_acc').value;
    const pass = document.getElementById('export_input_pass').value;
    let answer;
    try {
        answer = await doExportAccount(address, pass);
    } finally {
        gClearSecrets(['export_input_pass']);
    }
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
    const text = await doGetAccounts();
    if (!text) return;
    const selector = document.getElementById('export_select_acc');
    // Each name beside its address, as in the main selector.
    for (const account of JSON.parse(text).accounts || []) selector.appendChild(gAccountOption(account));
}
