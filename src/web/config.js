// The settings page: node addresses, the contract folder and the language.
// Saving always writes all six settings, empty fields included.

// Settings key -> the element that edits it.
var config_fields = {
    ethAddress: 'config_input_eth_address',
    polAddress: 'config_input_pol_address',
    solAddress: 'config_input_sol_address',
    phrsAddress: 'config_input_phrs_address',
    contractDir: 'config_input_contractDir',
    language: 'config_select_language',
};

async function onSaveConfig() {
    await gOneCall('config_save', config_runSave);
}

async function config_runSave() {
    const settings = {};
    for (const [key, id] of Object.entries(config_fields)) {
        settings[key] = document.getElementById(id).value;
    }
    const answer = await doConfig(JSON.stringify(settings));
    showResult(answer);
    // The language may have changed: the menus, the dialog and this page
    // follow it now, not at the next start.
    if (JSON.parse(answer).Code === 0) await gReloadLabels();
}

// "Show recovery phrase": the stored phrase, once the password opens it,
// shown in a paragraph that cannot be selected or copied. The password is
// emptied at once; a refusal shows nothing of the phrase.
async function onShowPhrase() {
    await gOneCall('config_phrase_show', config_runShowPhrase);
}

async function config_runShowPhrase() {
    const pass = pagekit_value('config_phrase_pass');
    const words = document.getElementById('config_phrase_words');
    words.textContent = '';
    let answer;
    try {
        answer = await doExportPhrase(pass);
    } finally {
        gClearSecrets(['config_phrase_pass']);
    }
    const result = pagekit_parse(answer);
    if (result.Code === 0) {
        words.textContent = String(result.Msg);
        return;
    }
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
    const text = await doGetConfig('');
    if (!text) return;
    const settings = JSON.parse(text);
    for (const [key, id] of Object.entries(config_fields)) {
        const element = document.getElementById(id);
        if (element && Object.hasOwn(settings, key)) element.value = String(settings[key] ?? '');
    }
}
