// What the two contract pages (deploy and invoke) share: the form built from
// an ABI, one row per parameter, and the handling of the node's answers. The
// shell runs this script before either page's own. Names and types of the
// ABI and node answers reach the page only as text and field values, never
// as markup.

function contractpage_byId(id) {
    return document.getElementById(id);
}

function contractpage_value(id) {
    const field = contractpage_byId(id);
    return field ? field.value : '';
}

// An answer as {Code, Msg}; a text that is not an envelope keeps its text.
function contractpage_parse(text) {
    try {
        const answer = JSON.parse(text);
        if (answer && typeof answer === 'object') return answer;
    } catch (error) {
        // fall through
    }
    return { Code: -1, Msg: text };
}

function contractpage_report(error) {
    MYDIALOG.ShowDiv(error && error.message ? error.message : String(error));
}

// ---- the form: one row per parameter ------------------------------------------

// An ABI type written out with a tuple's members, "tuple(address,bool)[]",
// so that the Type cell tells the whole shape.
function contractpage_typeText(param, depth) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (!type.startsWith('tuple') || depth > 8) return type;
    const members = Array.isArray(param.components) ? param.components : [];
    return 'tuple(' + members.map((m) => contractpage_typeText(m, depth + 1)).join(',') + ')' + type.slice(5);
}

// An example of the text a value of the type is typed as: integers in
// decimal, bool "true" or "false", bytes and addresses "0x" and hex digits,
// arrays and tuples the JSON list of their elements' texts.
function contractpage_sampleText(type, components, depth) {
    if (depth > 8) return '…';
    const dims = /^(.*)\[(\d*)\]$/.exec(type);
    if (dims) {
        const count = dims[2] === '' ? 2 : Number(dims[2]);
        const item = contractpage_sampleText(dims[1], components, depth + 1);
        return '[' + Array(Math.min(count, 3)).fill(item).join(',') + (count > 3 ? ',…' : '') + ']';
    }
    if (type === 'tuple') {
        const members = Array.isArray(components) ? components : [];
        return '[' + members.map((m) => contractpage_sampleText(String(m && m.type !== undefined ? m.type : ''),
            m && m.components, depth + 1)).join(',') + ']';
    }
    if (type === 'bool') return '"true"';
    if (type === 'string') return '"text"';
    if (/^u?int\d*$/.test(type)) return type.startsWith('u') ? '"1"' : '"-1"';
    if (type === 'address' || type === 'function' || /^bytes\d*$/.test(type)) return '"0x…"';
    return '"…"';
}

// The placeholder of a value field: the text form for the types whose form
// is not plain, nothing for numbers and strings.
function contractpage_placeholder(param) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (type === 'string' || /^u?int\d*$/.test(type)) return '';
    if (type === 'bool') return 'true / false';
    const bytes = /^bytes(\d+)$/.exec(type);
    if (bytes) return '0x… (' + bytes[1] + ' bytes)';
    const text = contractpage_sampleText(type, param && param.components, 0);
    const plain = text.startsWith('"') ? JSON.parse(text) : text;
    return plain.length > 200 ? plain.slice(0, 200) + '…' : plain;
}

function contractpage_cell(row, text) {
    const cell = row.insertCell(-1);
    cell.textContent = text;
    return cell;
}

// A row of a form: the parameter's name, its value field (with the class
// the page finds its fields by) and its type. A read-only field shows an
// answer; any other is typed into, with an example of the form as its
// placeholder.
function contractpage_addRow(table, param, id, kind, readOnly) {
    const row = table.insertRow(-1);
    contractpage_cell(row, String(param && param.name !== undefined ? param.name : '')).style.width = '100px';
    const field = document.createElement('input');
    field.type = 'text';
    field.id = id;
    field.className = kind;
    field.autocomplete = 'off';
    field.spellcheck = false;
    if (readOnly) field.readOnly = true;
    else field.placeholder = contractpage_placeholder(param);
    row.insertCell(-1).appendChild(field);
    contractpage_cell(row, contractpage_typeText(param, 0));
}

// Every row of a form below its title row and its header row.
function contractpage_clearForm(id) {
    const table = contractpage_byId(id);
    if (!table) return;
    while (table.rows.length > 2) table.deleteRow(2);
}

// Shows or hides a block; a collapsing block also takes no room while hidden.
function contractpage_show(id, shown, collapse) {
    const block = contractpage_byId(id);
    if (!block) return;
    block.style.display = shown ? 'block' : 'none';
    if (collapse) block.style.height = shown ? 'auto' : '0';
}

// ---- answers -------------------------------------------------------------------

// The ABI of a load answer (a JSON list), or null once the reason why not
// has been shown.
async function contractpage_abiOf(answer) {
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

// An estimate's answer: the fee into the field `feeId`, or the failure shown.
function contractpage_showFee(answer, feeId) {
    if (answer.Code === 0) {
        const fee = contractpage_byId(feeId);
        if (fee) fee.value = String(answer.Msg);
    } else {
        MYDIALOG.ShowDiv(answer.Msg);
    }
}

// A sent transaction's answer: its hash with the success message, or the
// failure.
async function contractpage_showSent(answer) {
    if (answer.Code === 0) await showMsg(34, answer.Msg);
    else MYDIALOG.ShowDiv(answer.Msg);
}
