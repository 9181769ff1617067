// Writes the selected account's private key into the export folder.

async function exportAct() {
    const address = document.getElementById('export_select_acc').value;
    const pass = document.getElementById('export_input_pass').value;
    showResult(await doExportAccount(address, pass));
}

async function initPage() {
    await gLoadRes();
    const text = await doGetAccounts();
    if (!text) return;
    const selector = document.getElementById('export_select_acc');
    for (const account of JSON.parse(text).accounts || []) {
        const address = String(account.address ?? '');
        selector.appendChild(new Option(address, address));
    }
}
