// The data space password page: checks the new password here, then asks the
// native side to re-encrypt every note with it.

async function spacepass_func_change() {
    await gOneCall('spacepass_change', spacepass_runChange);
}

async function spacepass_runChange() {
    const oldPass = pagekit_value('spacepass_input_old');
    const newPass = pagekit_value('spacepass_input_new');
    const confirmPass = pagekit_value('spacepass_input_confirm');
    // The old one is held to the same rule.
    if (await pagekit_refuseNewPassword(newPass, confirmPass, [oldPass])) return;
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
