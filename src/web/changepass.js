// Gives one account's key file a new password. The page checks the new
// password; the old one is judged by the native side.

async function changepass_func_change() {
    await gOneCall('changepass_change', changepass_runChange);
}

async function changepass_runChange() {
    const type = pagekit_value('changepass_input_type');
    const address = pagekit_value('changepass_input_address');
    const oldPass = pagekit_value('changepass_input_old');
    const newPass = pagekit_value('changepass_input_new');
    const confirmPass = pagekit_value('changepass_input_confirm');
    if (await pagekit_refuseNewPassword(newPass, confirmPass)) return;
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
    // The account the wallet page's row handed over (changePage's hand-off).
    const account = handOffFor('changepass') || {};
    pagekit_byId('changepass_input_type').value = pagekit_text(account.type);
    gShowWhole(pagekit_byId('changepass_input_address'), pagekit_text(account.address));
    const name = pagekit_byId('changepass_input_name');
    gShowOutsideText(name, pagekit_text(account.name));
    gShowWhole(name);
}
