// Imports a private key into the current chain's key store, encrypted with
// the password typed twice (hexadecimal on the Ethereum family, Base58 on Solana).

async function importAct() {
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
    const answer = await doImportAccount(pass, name, key);
    await initMenu();
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
}
