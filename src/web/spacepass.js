// The data space password page: checks the new password here, then asks the
// native side to re-encrypt every note with it.

// Empty, the word "null" (what a missing value turns into on the way) or
// fewer than 8 characters (code points, so an emoji counts once).
function spacepass_isWeak(password) {
    return !password || password === 'null' || Array.from(password).length < 8;
}

async function spacepass_showCode(code) {
    MYDIALOG.ShowDiv(await doGetMsg(String(code)));
}

async function spacepass_func_change() {
    await gOneCall('spacepass_change', spacepass_runChange);
}

async function spacepass_runChange() {
    const oldPass = document.getElementById('spacepass_input_old').value;
    const newPass = document.getElementById('spacepass_input_new').value;
    const confirmPass = document.getElementById('spacepass_input_confirm').value;
    if (spacepass_isWeak(newPass) || spacepass_isWeak(oldPass)) {
        await spacepass_showCode(39);
        return;
    }
    if (newPass !== confirmPass) {
        await spacepass_showCode(30);
        return;
    }
    let answer;
    try {
        answer = await doChangeSpacePass(oldPass, newPass);
    } finally {
        gClearSecrets(['spacepass_input_old', 'spacepass_input_new', 'spacepass_input_confirm']);
    }
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
}
