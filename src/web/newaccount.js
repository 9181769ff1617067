// Creates an account of the current chain. The password is passed on as
// typed (even empty); only the two entries must agree.

async function newacnt() {
    await gOneCall('newaccount_create', newaccount_runCreate);
}

async function newaccount_runCreate() {
    const name = pagekit_value('name');
    const pass = pagekit_value('pass');
    const repass = pagekit_value('repass');
    if (pass !== repass) {
        await pagekit_showCode(30);
        return;
    }
    let answer;
    try {
        answer = await doNewAccount(pass, name);
    } finally {
        gClearSecrets(['pass', 'repass']);
    }
    showResult(answer);
    await initMenu();
}

async function initPage() {
    await gLoadRes();
}
