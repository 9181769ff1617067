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

// Creating the accounts of both chains from a new recovery phrase: the words
// are shown once with a warning, then hidden, and three of them, at places
// drawn at random, must be typed back before anything is made. The name and
// the password are the fields above. The phrase lives only in this variable
// and in the words shown, both emptied as soon as they are not needed.
var newaccount_phrase = '';
var newaccount_positions = [];
var newaccount_phrase_fields = ['newaccount_phrase_word_0', 'newaccount_phrase_word_1', 'newaccount_phrase_word_2'];

function newaccount_forgetPhrase() {
    newaccount_phrase = '';
    newaccount_positions = [];
    pagekit_byId('newaccount_phrase_words').textContent = '';
    gClearSecrets(newaccount_phrase_fields);
}

async function newaccountPhraseAct() {
    await gOneCall('newaccount_phrase_make', newaccount_runMakePhrase);
}

// The word list of the language the user reads: the language setting's own
// name ("en", "zh-CN", "zh-TW"), English when it cannot be read.
async function newaccount_wordList() {
    const text = await doGetConfig('');
    const language = text ? JSON.parse(text).language : '';
    return ['en', 'zh-CN', 'zh-TW'].includes(language) ? language : 'en';
}

async function newaccount_runMakePhrase() {
    if (pagekit_value('pass') !== pagekit_value('repass')) {
        await pagekit_showCode(30);
        return;
    }
    newaccount_forgetPhrase();
    const result = pagekit_parse(await doNewPhrase(await newaccount_wordList(), '12'));
    if (result.Code !== 0) {
        MYDIALOG.ShowDiv(String(result.Msg));
        return;
    }
    newaccount_phrase = String(result.Msg);
    pagekit_byId('newaccount_phrase_words').textContent = newaccount_phrase;
    pagekit_byId('newaccount_phrase_check').style.display = 'none';
    pagekit_byId('newaccount_phrase_box').style.display = 'block';
}

// Three distinct word places, drawn from the secure random source.
function newaccount_drawPositions(count) {
    const positions = [];
    const draw = new Uint32Array(1);
    while (positions.length < 3) {
        crypto.getRandomValues(draw);
        const at = draw[0] % count;
        if (!positions.includes(at)) positions.push(at);
    }
    return positions.sort((a, b) => a - b);
}

function newaccountPhraseWrittenAct() {
    if (!newaccount_phrase) return;
    newaccount_positions = newaccount_drawPositions(newaccount_phrase.split(' ').length);
    pagekit_byId('newaccount_phrase_words').textContent = '';
    pagekit_byId('newaccount_phrase_box').style.display = 'none';
    newaccount_positions.forEach((at, i) => {
        pagekit_byId(`newaccount_phrase_label_${i}`).textContent = `${gGetRes('newaccount_phrase_word')} ${at + 1}`;
    });
    pagekit_byId('newaccount_phrase_check').style.display = 'block';
}

async function newaccountPhraseConfirmAct() {
    await gOneCall('newaccount_phrase_confirm', newaccount_runConfirmPhrase);
}

async function newaccount_runConfirmPhrase() {
    if (!newaccount_phrase || newaccount_positions.length !== 3) return;
    const words = newaccount_phrase.split(' ');
    const typedRight = newaccount_positions.every((at, i) => pagekit_value(`newaccount_phrase_word_${i}`).trim() === words[at]);
    if (!typedRight) {
        // Nothing is made, and the phrase is dropped: it was not written down right.
        newaccount_forgetPhrase();
        pagekit_byId('newaccount_phrase_check').style.display = 'none';
        MYDIALOG.ShowDiv(gGetRes('newaccount_phrase_mismatch'));
        return;
    }
    const name = pagekit_value('name');
    const pass = pagekit_value('pass');
    const repass = pagekit_value('repass');
    if (pass !== repass) {
        await pagekit_showCode(30);
        return;
    }
    const phrase = newaccount_phrase;
    let answer;
    try {
        answer = await doImportPhrase(phrase, '', pass, name);
    } finally {
        newaccount_forgetPhrase();
        gClearSecrets(['pass', 'repass']);
        pagekit_byId('newaccount_phrase_check').style.display = 'none';
    }
    showResult(answer);
    await initMenu();
}

async function initPage() {
    await gLoadRes();
}
