// Helpers every page uses: element look-ups, the native side's answers,
// labels, and the rows that pages build. The shell runs this script once,
// before the first page (see loadSharedParts in main.html); a page script
// calls these by name. Data reach the page only as text and field values,
// never as markup: nothing here writes innerHTML.

function pagekit_byId(id) {
    return document.getElementById(id);
}

// The value of the field `id`, or the empty text when the page has none.
function pagekit_value(id) {
    const field = pagekit_byId(id);
    return field ? field.value : '';
}

// A value as text; the empty text for undefined or null.
function pagekit_text(value) {
    return value === undefined || value === null ? '' : String(value);
}

// `base` (a count of base units, decimal digits) as a decimal text with
// `decimals` places, trailing zeros of the fraction dropped: 150 with 2
// decimals is "1.5". Null for anything that is not a count.
function pagekit_units(base, decimals) {
    const digits = pagekit_text(base);
    if (!/^[0-9]{1,100}$/.test(digits) || !Number.isInteger(decimals) || decimals < 0 || decimals > 255) return null;
    const plain = digits.replace(/^0+(?=[0-9])/, '');
    if (decimals === 0) return plain;
    const padded = plain.padStart(decimals + 1, '0');
    const whole = padded.slice(0, -decimals).replace(/^0+(?=[0-9])/, '');
    const fraction = padded.slice(-decimals).replace(/0+$/, '');
    return fraction ? whole + '.' + fraction : whole;
}

// An answer as {Code, Msg}; a text that is not an envelope keeps its text.
function pagekit_parse(text) {
    try {
        const answer = JSON.parse(text);
        if (answer && typeof answer === 'object') return answer;
    } catch (error) {
        // fall through
    }
    return { Code: -1, Msg: text };
}

// A label of the page shown, or `fallback` (the markup's default) while
// none is loaded.
function pagekit_label(key, fallback) {
    return gGetRes(key) || fallback;
}

function pagekit_onSolana() {
    return getMainNet() === 'Solana';
}

// The answer of a call that signs with a key of the store, or null once the
// dialog shows why there is none: the native side answers nothing (code 27)
// when the account is not one of the key store's, and a failure's text.
async function pagekit_signedAnswer(text) {
    if (!text) {
        await showMsg(27);
        return null;
    }
    const answer = pagekit_parse(text);
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return null;
    }
    return answer;
}

// The catalogue's message of `code` in the dialog.
async function pagekit_showCode(code) {
    MYDIALOG.ShowDiv(await doGetMsg(String(code)));
}

// ---- new passwords ------------------------------------------------------------

// Empty, the word "null" (what a missing value turns into on the way) or
// fewer than 8 characters (code points, so an emoji counts once).
function pagekit_isWeakPassword(password) {
    return !password || password === 'null' || Array.from(password).length < 8;
}

// Whether a new password (typed twice) is refused before any call: shows
// code 39 when it, or one of `alsoStrong`, is weak, code 30 when the two
// entries differ.
async function pagekit_refuseNewPassword(newPass, confirmPass, alsoStrong = []) {
    if ([newPass, ...alsoStrong].some(pagekit_isWeakPassword)) {
        await pagekit_showCode(39);
        return true;
    }
    if (newPass !== confirmPass) {
        await pagekit_showCode(30);
        return true;
    }
    return false;
}

// ---- building rows ------------------------------------------------------------

// A text field. `options`: width (a CSS length), readOnly, value, and
// noAssist (no autocomplete, no spell check: for addresses and names).
function pagekit_field(id, options = {}) {
    const input = document.createElement('input');
    input.type = 'text';
    input.id = id;
    input.readOnly = Boolean(options.readOnly);
    if (options.noAssist) {
        input.autocomplete = 'off';
        input.spellcheck = false;
    }
    if (options.width) input.style.width = options.width;
    input.value = pagekit_text(options.value);
    return input;
}

// A button of the pages' look; `label` is its text.
function pagekit_button(label, width, onclick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'button1';
    if (width) button.style.width = width;
    button.textContent = label;
    button.onclick = onclick;
    return button;
}

// Appends a row to `table`: one cell for each entry of `cells`, an element
// or a list of elements.
function pagekit_appendRow(table, cells) {
    const row = table.insertRow(-1);
    for (const content of cells) {
        const cell = row.insertCell(-1);
        for (const element of [].concat(content)) cell.appendChild(element);
    }
    return row;
}

function pagekit_highlight(ids, on) {
    for (const id of ids) {
        const element = pagekit_byId(id);
        if (element) element.classList.toggle('highlight', on);
    }
}

// The "↓" button of a row: hovering it marks the row's fields (`fieldIds`)
// and opens the action menu with `entries()`, a list of [click text, label];
// the click texts name element ids only, never a name or other data.
// Leaving it unmarks the fields and lets the menu close.
function pagekit_rowMenuButton(id, fieldIds, entries) {
    const button = pagekit_button('\u2193', '50px', null);
    button.id = id;
    button.onmouseenter = () => {
        pagekit_highlight(fieldIds, true);
        clearFunc();
        for (const [click, label] of entries()) addFuncToMenu(click, label);
        onFuncMenu(id);
    };
    button.onmouseleave = (event) => {
        pagekit_highlight(fieldIds, false);
        onFuncOut(event);
    };
    return button;
}
