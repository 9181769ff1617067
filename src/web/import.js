// Imports a private key into the current chain's key store, encrypted with
// the password typed twice (hexadecimal on the Ethereum family, Base58 on Solana).

// The key and both passwords: emptied once the call has used them.
var import_secrets = ['import_kk', 'import_input_pass', 'import_input_repass'];

async function importAct() {
    await gOneCall('import_import', import_runImport);
}

async function import_runImport() {
    const key = document.getElementById('import_kk').value;
    const name = document.getElementById('import_input_name').value;
    const pass = document.getElementById('import_input_pass').value;
    const repass = document.getElementById('import_input_repass').value;
    if (!pass || !repass) {
        MYDIALOG.ShowDiv(await doGetMsg('29'));
        return;
    }
    if (pass !== repass) {
        MYDIALOG.ShowDiv(await doGetMsg('30'));
        return;
    }
    let answer;
    try {
        answer = await doImportAccount(pass, name, key);
    } finally {
        gClearSecrets(import_secrets);
    }
    await initMenu();
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
}
