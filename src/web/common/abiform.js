// The argument form built from an ABI, shared by the deploy page (the
// constructor's inputs) and the invoke page (a function's inputs and
// outputs): one row per parameter with its name, a value field and its
// type. The shell runs this script once, before the first page, and puts
// abiform.css in while a page that uses the form is shown (see
// loadSharedParts in main.html). Names and types of an ABI come from a file:
// they reach the page only as text and field values, never as markup.

// An ABI type written out with a tuple's members, "tuple(address,bool)[]",
// so that the Type cell tells the whole shape.
function abiform_typeText(param, depth) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (!type.startsWith('tuple') || depth > 8) return type;
    const members = Array.isArray(param.components) ? param.components : [];
    return 'tuple(' + members.map((m) => abiform_typeText(m, depth + 1)).join(',') + ')' + type.slice(5);
}

// An example of the text a value of the type is typed as: integers in
// decimal, bool "true" or "false", bytes and addresses "0x" and hex digits,
// arrays and tuples the JSON list of their elements' texts.
function abiform_sampleText(type, components, depth) {
    if (depth > 8) return '…';
    const dims = /^(.*)\[(\d*)\]$/.exec(type);
    if (dims) {
        const count = dims[2] === '' ? 2 : Number(dims[2]);
        const item = abiform_sampleText(dims[1], components, depth + 1);
        return '[' + Array(Math.min(count, 3)).fill(item).join(',') + (count > 3 ? ',…' : '') + ']';
    }
    if (type === 'tuple') {
        const members = Array.isArray(components) ? components : [];
        return '[' + members.map((m) => abiform_sampleText(String(m && m.type !== undefined ? m.type : ''),
            m && m.components, depth + 1)).join(',') + ']';
    }
    if (type === 'bool') return '"true"';
    if (type === 'string') return '"text"';
    if (/^u?int\d*$/.test(type)) return type.startsWith('u') ? '"1"' : '"-1"';
    if (type === 'address') return pagekit_onSolana() ? '"Base58…"' : '"0x…"';
    if (type === 'function' || /^bytes\d*$/.test(type)) return '"0x…"';
    return '"…"';
}

// The placeholder of a value field: the text form for the types whose form
// is not plain, nothing for numbers and strings.
function abiform_placeholder(param) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (type === 'string' || /^u?int\d*$/.test(type)) return '';
    if (type === 'bool') return 'true / false';
    const bytes = /^bytes(\d+)$/.exec(type);
    if (bytes) return '0x… (' + bytes[1] + ' bytes)';
    const text = abiform_sampleText(type, param && param.components, 0);
    const plain = text.startsWith('"') ? JSON.parse(text) : text;
    return plain.length > 200 ? plain.slice(0, 200) + '…' : plain;
}

// Names and types come from an ABI file: shown as text from outside.
function abiform_cell(row, text) {
    const cell = row.insertCell(-1);
    gShowOutsideText(cell, text);
    return cell;
}

// A row of a form: the parameter's name, a value field (id `id`, class
// `kind`) and its type. An answer's field (`readOnly`) is only shown into;
// a typed one has the placeholder of its type.
function abiform_addRow(table, param, id, kind, readOnly) {
    const row = table.insertRow(-1);
    abiform_cell(row, String(param && param.name !== undefined ? param.name : '')).style.width = '100px';
    const field = document.createElement('input');
    field.type = 'text';
    field.id = id;
    field.className = kind;
    field.autocomplete = 'off';
    field.spellcheck = false;
    if (readOnly) field.readOnly = true;
    else field.placeholder = abiform_placeholder(param);
    row.insertCell(-1).appendChild(field);
    abiform_cell(row, abiform_typeText(param, 0));
}

// Every row of the form `tableId` below its title row and header row.
function abiform_clear(tableId) {
    const table = pagekit_byId(tableId);
    if (!table) return;
    while (table.rows.length > 2) table.deleteRow(2);
}

// Solana has no fee estimate for a deployment or a call: the row of the
// estimate button `buttonId` is not offered there.
function abiform_showEstimate(buttonId) {
    const row = pagekit_byId(buttonId)?.closest('tr');
    if (row) row.style.display = pagekit_onSolana() ? 'none' : '';
}

// ---- ABI files ------------------------------------------------------------------

// File names in the order a person looks for them: letters without regard
// to case, numbers by value ("Token2" before "Token10"); names that compare
// equal keep a fixed order by their code points.
var abiform_collator = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });

function abiform_sorted(names) {
    return names.map(String).sort((a, b) => abiform_collator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

// The ABI of a doLoadABI answer (a list), or null once the dialog shows why
// there is none: the answer's failure, the parser's message, or code 26.
async function abiform_fromAnswer(answer) {
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return null;
    }
    let abi;
    try {
        abi = JSON.parse(answer.Msg);
    } catch (error) {
        MYDIALOG.ShowDiv(error.message);
        return null;
    }
    if (!Array.isArray(abi)) {
        await showMsg(26);
        return null;
    }
    return abi;
}
