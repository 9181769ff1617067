// Creates an account of the current chain. The password is passed on as
// typed (even empty); only the two entries must agree.

async function newacnt() {
    const name = document.getElementById('name').value;
    const pass = document.getElementById('pass').value;
    const repass = document.getElementById('repass').value;
    if (pass !== repass) {
        MYDIALOG.ShowDiv(await doGetMsg('30'));
        return;
    }
    showResult(await doNewAccount(pass, name));
    await initMenu();
}

async function initPage() {
    await gLoadRes();
}
