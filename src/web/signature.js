// The signature page: signs the text with the selected account's key and
// checks a signature of the text against the selected address. The
// signature reaches the page only as a field value.

async function initPage() {
    await gLoadRes();
}

async function signature() {
    await gOneCall('signature_sign', signature_runSign);
}

async function signature_runSign() {
    const out = pagekit_byId('infosign');
    if (out) out.value = '';
    const request = { Address: getCurrentAccount() };
    const text = pagekit_value('info');
    if (!text) {
        await showMsg(29);
        return;
    }
    request.Info = text;
    const password = pagekit_value('sigAss');
    if (!password) {
        await showMsg(29);
        return;
    }
    request.Ass = password;
    let answer;
    try {
        answer = await doSignature(JSON.stringify(request));
    } finally {
        request.Ass = '';
        gClearSecrets(['sigAss']);
    }
    const result = await pagekit_signedAnswer(answer);
    if (!result) return;
    // Gone when the user left the page while the key was being opened.
    const area = pagekit_byId('infosign');
    if (area) area.value = String(result.Msg);
}

// A refused call is shown by gOneCall.
function verify() {
    return gOneCall(null, signature_runVerify);
}

async function signature_runVerify() {
    const request = { Address: getCurrentAccount() };
    const text = pagekit_value('info');
    const sign = pagekit_value('infosign');
    if (!text || !sign) {
        await showMsg(29);
        return;
    }
    request.Info = text;
    request.Sign = sign;
    const answer = await doSignatureVerify(JSON.stringify(request));
    await doWebLog(answer);
    showResult(answer, signature_isMismatch(pagekit_parse(answer)) ? gGetRes('signature_mismatch') : undefined);
}

// A signature that was read but is not the selected address's signature of
// the text is answered with code 1 and no detail (a detail, after ":",
// says why a signature could not be read at all).
function signature_isMismatch(answer) {
    return answer.Code === 1 && typeof answer.Msg === 'string' && !answer.Msg.includes(':');
}
