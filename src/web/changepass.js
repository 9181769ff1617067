// Gives one account's key file a new password. The page checks the new
// password; the old one is judged by the native side.

// Empty, the word "null" (what a missing value turns into on the way) or
// fewer than 8 characters (code points, so an emoji counts once).
function changepass_isWeak(password) {
    return !password || password === 'null' || Array.from(password).length < 8;
}

async function changepass_func_change() {
    await gOneCall('changepass_change', changepass_runChange);
}

async function changepass_runChange() {
    const type = document.getElementById('changepass_input_type').value;
    const address = document.getElementById('changepass_input_address').value;
    const oldPass = document.getElementById('changepass_input_old').value;
    const newPass = document.getElementById('changepass_input_new').value;
    const confirmPass = document.getElementById('changepass_input_confirm').value;
    if (changepass_isWeak(newPass)) {
        MYDIALOG.ShowDiv(await doGetMsg('39'));
        return;
    }
    if (newPass !== confirmPass) {
        MYDIALOG.ShowDiv(await doGetMsg('30'));
        return;
    }
    let answer;
    try {
        answer = await doChangeAccountPass(type, address, oldPass, newPass);
    } finally {
        gClearSecrets(['changepass_input_old', 'changepass_input_new', 'changepass_input_confirm']);
    }
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
    const param = gParam || {};
    document.getElementById('changepass_input_type').value = String(param.type ?? '');
    document.getElementById('changepass_input_address').value = String(param.address ?? '');
    gShowOutsideText(document.getElementById('changepass_input_name'), String(param.name ?? ''));
}
