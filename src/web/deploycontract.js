// The deploy page: deploys a bytecode file of the contract folder from the
// selected account, with the constructor's arguments typed into a form built
// from an ABI file. Names and types of the ABI, file names and node answers
// reach the page only as text and field values, never as markup.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// invoke page's. Counts the ABI changes, so that the answer of one that a
// later change has overtaken is dropped.
var deploycontract_abijson = null;
var deploycontract_abiTurn = deploycontract_abiTurn || 0;

function deploycontract_byId(id) {
    return document.getElementById(id);
}

function deploycontract_value(id) {
    const field = deploycontract_byId(id);
    return field ? field.value : '';
}

// An answer as {Code, Msg}; a text that is not an envelope keeps its text.
function deploycontract_parse(text) {
    try {
        const answer = JSON.parse(text);
        if (answer && typeof answer === 'object') return answer;
    } catch (error) {
        // fall through
    }
    return { Code: -1, Msg: text };
}

// ---- the form: one row per constructor input --------------------------------

// An ABI type written out with a tuple's members, "tuple(address,bool)[]",
// so that the Type cell tells the whole shape.
function deploycontract_typeText(param, depth) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (!type.startsWith('tuple') || depth > 8) return type;
    const members = Array.isArray(param.components) ? param.components : [];
    return 'tuple(' + members.map((m) => deploycontract_typeText(m, depth + 1)).join(',') + ')' + type.slice(5);
}

// An example of the text a value of the type is typed as: integers in
// decimal, bool "true" or "false", bytes and addresses "0x" and hex digits,
// arrays and tuples the JSON list of their elements' texts.
function deploycontract_sampleText(type, components, depth) {
    if (depth > 8) return '…';
    const dims = /^(.*)\[(\d*)\]$/.exec(type);
    if (dims) {
        const count = dims[2] === '' ? 2 : Number(dims[2]);
        const item = deploycontract_sampleText(dims[1], components, depth + 1);
        return '[' + Array(Math.min(count, 3)).fill(item).join(',') + (count > 3 ? ',…' : '') + ']';
    }
    if (type === 'tuple') {
        const members = Array.isArray(components) ? components : [];
        return '[' + members.map((m) => deploycontract_sampleText(String(m && m.type !== undefined ? m.type : ''),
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
function deploycontract_placeholder(param) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (type === 'string' || /^u?int\d*$/.test(type)) return '';
    if (type === 'bool') return 'true / false';
    const bytes = /^bytes(\d+)$/.exec(type);
    if (bytes) return '0x… (' + bytes[1] + ' bytes)';
    const text = deploycontract_sampleText(type, param && param.components, 0);
    const plain = text.startsWith('"') ? JSON.parse(text) : text;
    return plain.length > 200 ? plain.slice(0, 200) + '…' : plain;
}

// Names and types come from an ABI file: shown as text from outside.
function deploycontract_cell(row, text) {
    const cell = row.insertCell(-1);
    gShowOutsideText(cell, text);
    return cell;
}

function deploycontract_addRow(table, param, n) {
    const row = table.insertRow(-1);
    deploycontract_cell(row, String(param && param.name !== undefined ? param.name : '')).style.width = '100px';
    const field = document.createElement('input');
    field.type = 'text';
    field.id = 'deploycontract_value' + n;
    field.className = 'deploycontract_value';
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.placeholder = deploycontract_placeholder(param);
    row.insertCell(-1).appendChild(field);
    deploycontract_cell(row, deploycontract_typeText(param, 0));
}

// Every row below the title row and the header row.
function deploycontract_clearForm() {
    const table = deploycontract_byId('deploycontract_paramterTable');
    if (!table) return;
    while (table.rows.length > 2) table.deleteRow(2);
}

function deploycontract_showForm(shown) {
    const block = deploycontract_byId('deploycontract_parameter_div');
    if (!block) return;
    block.style.display = shown ? 'block' : 'none';
    block.style.height = shown ? 'auto' : '0';
}

// The ABI's first constructor entry, or null.
function deploycontract_constructor() {
    if (!Array.isArray(deploycontract_abijson)) return null;
    return deploycontract_abijson.find((e) => e && typeof e === 'object' && e.type === 'constructor') || null;
}

function deploycontract_inputs(entry) {
    return entry && Array.isArray(entry.inputs) ? entry.inputs : [];
}

function deploycontract_buildForm() {
    const table = deploycontract_byId('deploycontract_paramterTable');
    const entry = deploycontract_constructor();
    const inputs = deploycontract_inputs(entry);
    inputs.forEach((param, n) => deploycontract_addRow(table, param, n));
    deploycontract_showForm(inputs.length > 0);
}

// The constructor text (the one-element list of the constructor entry) and
// the parameter text (the list of the typed values); each is empty when
// there is nothing to send.
function deploycontract_callTexts() {
    const entry = deploycontract_constructor();
    const constructorText = entry ? JSON.stringify([entry]) : '';
    const values = Array.from(document.querySelectorAll('#deploycontract_paramterTable input.deploycontract_value'),
        (field) => field.value);
    return { constructorText, paramText: values.length > 0 ? JSON.stringify(values) : '' };
}

// ---- loading -----------------------------------------------------------------

function deploycontract_fillSelect(id, names, withEmpty) {
    const select = deploycontract_byId(id);
    if (!select) return;
    select.replaceChildren();
    if (withEmpty) select.appendChild(new Option('', ''));
    for (const name of names) select.appendChild(new Option(gVisibleText(String(name)), String(name)));
}

// The names of a file-list answer; a failure is shown and lists nothing.
function deploycontract_names(text) {
    const answer = deploycontract_parse(text);
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return [];
    }
    if (!answer.Msg) return [];
    const names = JSON.parse(answer.Msg);
    return Array.isArray(names) ? names : [];
}

async function deploycontract_loadAbiList() {
    deploycontract_fillSelect('deploycontractabiFile', deploycontract_names(await doGetAbiFile()), true);
    await deploycontract_func_abichange();
}

async function initPage() {
    deploycontract_abijson = null;
    try {
        await gLoadRes();
        deploycontract_fillSelect('binFile', deploycontract_names(await doGetBinFile()), false);
        await deploycontract_loadAbiList();
    } catch (error) {
        await gShowFailure(error);
    }
}

async function deploycontract_func_abichange() {
    const turn = ++deploycontract_abiTurn;
    deploycontract_clearForm();
    deploycontract_showForm(false);
    deploycontract_abijson = null;
    const name = deploycontract_value('deploycontractabiFile');
    if (!name) return;
    try {
        const answer = deploycontract_parse(await doLoadABI(name));
        if (turn !== deploycontract_abiTurn) return;
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
            return;
        }
        let abi;
        try {
            abi = JSON.parse(answer.Msg);
        } catch (error) {
            MYDIALOG.ShowDiv(error.message);
            return;
        }
        if (!Array.isArray(abi)) {
            await showMsg(26);
            return;
        }
        deploycontract_abijson = abi;
        deploycontract_buildForm();
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- estimate and deploy -------------------------------------------------------

async function deploycontract_fun_estimate() {
    try {
        const file = deploycontract_value('binFile');
        if (!file) {
            await showMsg(29);
            return;
        }
        const { constructorText, paramText } = deploycontract_callTexts();
        const answer = deploycontract_parse(await doDeployEstimate(getCurrentAccount(), file, constructorText, paramText));
        if (answer.Code === 0) {
            const fee = deploycontract_byId('deploycontract_input_fee');
            if (fee) fee.value = String(answer.Msg);
        } else {
            MYDIALOG.ShowDiv(answer.Msg);
        }
    } catch (error) {
        await gShowFailure(error);
    }
}

// One deployment at a time: the button stays disabled until the answer is
// shown, so a double click deploys once. The password is emptied once the
// call has used it, whatever the answer.
async function deploy() {
    await gOneCall('deploycontract_deploy', deploycontract_send);
}

async function deploycontract_send() {
    try {
        const { constructorText, paramText } = deploycontract_callTexts();
        let text;
        try {
            text = await doDeployContract(getCurrentAccount(), deploycontract_value('binFile'),
                deploycontract_value('deploycontract_ass'), constructorText, paramText);
        } finally {
            gClearSecrets(['deploycontract_ass']);
        }
        // Nothing comes back when the sender is not one of the key store's accounts.
        if (!text) {
            await showMsg(27);
            return;
        }
        const answer = deploycontract_parse(text);
        if (answer.Code === 0) await showMsg(34, answer.Msg);
        else MYDIALOG.ShowDiv(answer.Msg);
    } catch (error) {
        await gShowFailure(error);
    }
}
