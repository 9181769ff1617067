// Imports a private key into the current chain's key store, encrypted with
// the password typed twice (hexadecimal on the Ethereum family, Base58 on Solana).

// The key and both passwords: emptied once the call has used them.
var import_secrets = ['import_kk', 'import_input_pass', 'import_input_repass'];

// A key as people paste it: white space around it (a copied line keeps its
// line break) and, on the Ethereum family, one "0x" or "0X" in front. Only
// those are taken off; what is left must be the key itself. Answers the key
// text, or null when it is in no form the chain writes its keys in.
// The key is never shown or logged, whatever it holds.
function import_keyText(typed, solana) {
    let key = typed.trim();
    if (!solana && /^0[xX]/.test(key)) key = key.slice(2);
    // Hexadecimal digits in pairs; the native side judges the number.
    if (!solana) return /^(?:[0-9a-fA-F]{2})+$/.test(key) ? key : null;
    // The Base58 alphabet: no 0, O, I or l; the native side judges the length.
    return /^[1-9A-HJ-NP-Za-km-z]+$/.test(key) ? key : null;
}

// Both imports take the password twice: either empty (code 29) or the two
// different (code 30) is refused before any call.
async function import_refusePasswords(pass, repass) {
    if (!pass || !repass) {
        await pagekit_showCode(29);
        return true;
    }
    if (pass !== repass) {
        await pagekit_showCode(30);
        return true;
    }
    return false;
}

async function importAct() {
    await gOneCall('import_import', import_runImport);
}

async function import_runImport() {
    const typed = pagekit_value('import_kk');
    const name = pagekit_value('import_input_name');
    const pass = pagekit_value('import_input_pass');
    if (await import_refusePasswords(pass, pagekit_value('import_input_repass'))) return;
    const solana = pagekit_onSolana();
    const key = import_keyText(typed, solana);
    if (key === null) {
        // Refused here, as a refused import is: the key and the passwords go.
        gClearSecrets(import_secrets);
        MYDIALOG.ShowDiv(gGetRes(solana ? 'import_badkey_sol' : 'import_badkey_eth'));
        return;
    }
    let answer;
    try {
        answer = await doImportAccount(pass, name, key);
    } finally {
        gClearSecrets(import_secrets);
    }
    await initMenu();
    showResult(answer, import_refusalHint(answer, solana));
}

// A Solana key text in the Base58 alphabet that does not hold 64 bytes (an
// address or a seed pasted in its place, most often) is refused by the
// native side in its own words; the page says what a whole key is above
// them. Anything else gets the shell's sentence, if any.
function import_refusalHint(answer, solana) {
    const result = pagekit_parse(answer);
    if (solana && result.Code === 1 && /:invalid private key size, expected 64, got \d+$/.test(String(result.Msg))) {
        return gGetRes('import_shortkey_sol');
    }
    return undefined;
}

// The recovery phrase form: the phrase in any of the three word lists, an
// optional passphrase, and the password its accounts are stored under. The
// phrase, the passphrase and both passwords are emptied once the call has
// used them; the phrase is never shown but in its own field.
var import_phrase_secrets = ['import_phrase_text', 'import_phrase_passphrase', 'import_phrase_input_pass',
    'import_phrase_input_repass'];

async function importPhraseAct() {
    await gOneCall('import_phrase_import', import_runPhraseImport);
}

async function import_runPhraseImport() {
    const phrase = pagekit_value('import_phrase_text');
    const passphrase = pagekit_value('import_phrase_passphrase');
    const name = pagekit_value('import_phrase_input_name');
    const pass = pagekit_value('import_phrase_input_pass');
    if (await import_refusePasswords(pass, pagekit_value('import_phrase_input_repass'))) return;
    let answer;
    try {
        answer = await doImportPhrase(phrase, passphrase, pass, name);
    } finally {
        gClearSecrets(import_phrase_secrets);
    }
    await initMenu();
    showResult(answer);
}

async function initPage() {
    await gLoadRes();
}
