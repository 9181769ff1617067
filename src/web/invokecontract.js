// The invoke page: calls any function of a contract through an ABI (a
// built-in one or a file of the contract folder), with the arguments typed
// into a form built from the ABI: a view function is read and its outputs
// shown, any other is sent as a transaction. The shell keeps this page's
// block while other pages are shown, and runs this script again each time
// it is shown: what it holds survives that. Names and types of the ABI and
// node answers reach the page only as text and field values.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// deploy page's. The function selector's values are indexes into it.
var invokecontract_abijson;
// Counts the ABI changes, so that the answer of one that a later change has
// overtaken is dropped.
var invokecontract_abiTurn = invokecontract_abiTurn || 0;

function invokecontract_byId(id) {
    return document.getElementById(id);
}

function invokecontract_onSolana() {
    return getMainNet() === 'Solana';
}

function invokecontract_value(id) {
    const field = invokecontract_byId(id);
    return field ? field.value : '';
}

// An answer as {Code, Msg}; a text that is not an envelope keeps its text.
function invokecontract_parse(text) {
    try {
        const answer = JSON.parse(text);
        if (answer && typeof answer === 'object') return answer;
    } catch (error) {
        // fall through
    }
    return { Code: -1, Msg: text };
}

// A label of this page, or the markup's default while none is loaded.
function invokecontract_label(key, fallback) {
    return gGetRes(key) || fallback;
}

// ---- the forms: one row per input and per output --------------------------------

// An ABI type written out with a tuple's members, "tuple(address,bool)[]",
// so that the Type cell tells the whole shape.
function invokecontract_typeText(param, depth) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (!type.startsWith('tuple') || depth > 8) return type;
    const members = Array.isArray(param.components) ? param.components : [];
    return 'tuple(' + members.map((m) => invokecontract_typeText(m, depth + 1)).join(',') + ')' + type.slice(5);
}

// An example of the text a value of the type is typed as: integers in
// decimal, bool "true" or "false", bytes and addresses "0x" and hex digits,
// arrays and tuples the JSON list of their elements' texts.
function invokecontract_sampleText(type, components, depth) {
    if (depth > 8) return '…';
    const dims = /^(.*)\[(\d*)\]$/.exec(type);
    if (dims) {
        const count = dims[2] === '' ? 2 : Number(dims[2]);
        const item = invokecontract_sampleText(dims[1], components, depth + 1);
        return '[' + Array(Math.min(count, 3)).fill(item).join(',') + (count > 3 ? ',…' : '') + ']';
    }
    if (type === 'tuple') {
        const members = Array.isArray(components) ? components : [];
        return '[' + members.map((m) => invokecontract_sampleText(String(m && m.type !== undefined ? m.type : ''),
            m && m.components, depth + 1)).join(',') + ']';
    }
    if (type === 'bool') return '"true"';
    if (type === 'string') return '"text"';
    if (/^u?int\d*$/.test(type)) return type.startsWith('u') ? '"1"' : '"-1"';
    if (type === 'address') return invokecontract_onSolana() ? '"Base58…"' : '"0x…"';
    if (type === 'function' || /^bytes\d*$/.test(type)) return '"0x…"';
    return '"…"';
}

// The placeholder of a value field: the text form for the types whose form
// is not plain, nothing for numbers and strings.
function invokecontract_placeholder(param) {
    const type = String(param && param.type !== undefined ? param.type : '');
    if (type === 'string' || /^u?int\d*$/.test(type)) return '';
    if (type === 'bool') return 'true / false';
    const bytes = /^bytes(\d+)$/.exec(type);
    if (bytes) return '0x… (' + bytes[1] + ' bytes)';
    const text = invokecontract_sampleText(type, param && param.components, 0);
    const plain = text.startsWith('"') ? JSON.parse(text) : text;
    return plain.length > 200 ? plain.slice(0, 200) + '…' : plain;
}

// Names and types come from an ABI file: shown as text from outside.
function invokecontract_cell(row, text) {
    const cell = row.insertCell(-1);
    gShowOutsideText(cell, text);
    return cell;
}

// A row of the input form (typed values) or of the output form (answers).
function invokecontract_addRow(table, param, id, kind) {
    const row = table.insertRow(-1);
    invokecontract_cell(row, String(param && param.name !== undefined ? param.name : '')).style.width = '100px';
    const field = document.createElement('input');
    field.type = 'text';
    field.id = id;
    field.className = kind;
    field.autocomplete = 'off';
    field.spellcheck = false;
    if (kind === 'invokecontract_out') field.readOnly = true;
    else field.placeholder = invokecontract_placeholder(param);
    row.insertCell(-1).appendChild(field);
    invokecontract_cell(row, invokecontract_typeText(param, 0));
}

// Every row below the title row and the header row of both forms.
function invokecontract_clearForms() {
    for (const id of ['paramterTable', 'outTable']) {
        const table = invokecontract_byId(id);
        if (!table) continue;
        while (table.rows.length > 2) table.deleteRow(2);
    }
}

function invokecontract_show(id, shown, collapse) {
    const block = invokecontract_byId(id);
    if (!block) return;
    block.style.display = shown ? 'block' : 'none';
    if (collapse) block.style.height = shown ? 'auto' : '0';
}

function invokecontract_fields(kind) {
    return Array.from(document.querySelectorAll('#page_invokecontract input.' + kind));
}

function invokecontract_params(entry, key) {
    return entry && Array.isArray(entry[key]) ? entry[key] : [];
}

// The chosen function's entry of the ABI, or null.
function invokecontract_chosen() {
    const index = invokecontract_value('contractFunc');
    if (index === '' || !Array.isArray(invokecontract_abijson)) return null;
    const entry = invokecontract_abijson[Number(index)];
    return entry && typeof entry === 'object' && entry.type === 'function' ? entry : null;
}

function invokecontract_isRead(entry) {
    return entry.stateMutability === 'view';
}

// The parameter list text: the typed values in form order, "[]" for none.
function invokecontract_paramText() {
    return JSON.stringify(invokecontract_fields('invokecontract_in').map((field) => field.value));
}

// ---- ABI and function choice ---------------------------------------------------------

// The ABI names the network offers beside the contract folder's files.
function invokecontract_builtIns() {
    return getMainNet() === 'Solana' ? ['SPL'] : ['ERC20', 'ERC721'];
}

// Empties the function selector and both forms.
function invokecontract_forget() {
    invokecontract_abijson = null;
    const select = invokecontract_byId('contractFunc');
    if (select) select.replaceChildren();
    changeFunc();
}

// File names in the order a person looks for them: letters without regard
// to case, numbers by value ("Token2" before "Token10"); names that compare
// equal keep a fixed order by their code points.
var invokecontract_collator = invokecontract_collator || new Intl.Collator('en', { numeric: true, sensitivity: 'base' });

function invokecontract_sorted(names) {
    return names.map(String).sort((a, b) => invokecontract_collator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

// The ABI and function chosen now: the ABI's name, and the function's name
// with its place among the functions of that name (overloads).
function invokecontract_choice() {
    const entry = invokecontract_chosen();
    if (!entry) return { abi: invokecontract_value('abiFile'), func: null, nth: 0 };
    const index = Number(invokecontract_value('contractFunc'));
    const nth = invokecontract_abijson.slice(0, index)
        .filter((e) => e && typeof e === 'object' && e.type === 'function' && e.name === entry.name).length;
    return { abi: invokecontract_value('abiFile'), func: entry.name, nth };
}

// Chooses again the function of `choice` in the ABI just loaded, when it
// still has one of that name and place.
function invokecontract_restoreFunction(choice) {
    if (choice.func === null || !Array.isArray(invokecontract_abijson)) return;
    let seen = 0;
    const index = invokecontract_abijson.findIndex((e) => e && typeof e === 'object' && e.type === 'function'
        && e.name === choice.func && seen++ === choice.nth);
    if (index < 0) return;
    invokecontract_byId('contractFunc').value = String(index);
    changeFunc();
}

// Lists the ABIs again (a file may have been added to the folder since);
// the ABI and function chosen before stay chosen while they are offered.
async function loadABI() {
    try {
        const choice = invokecontract_choice();
        const select = invokecontract_byId('abiFile');
        select.replaceChildren(new Option('', ''));
        for (const name of invokecontract_builtIns()) select.appendChild(new Option(name, name));
        const answer = invokecontract_parse(await doGetAbiFile());
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
        } else {
            const names = answer.Msg ? JSON.parse(answer.Msg) : null;
            for (const name of invokecontract_sorted(Array.isArray(names) ? names : [])) {
                select.appendChild(new Option(gVisibleText(name), name));
            }
        }
        if (Array.from(select.options).some((option) => option.value === choice.abi)) select.value = choice.abi;
        if (await changeAbi() && select.value === choice.abi) invokecontract_restoreFunction(choice);
    } catch (error) {
        await gShowFailure(error);
    }
}

// Answers whether the chosen ABI is loaded and its functions offered.
async function changeAbi() {
    const turn = ++invokecontract_abiTurn;
    const name = invokecontract_value('abiFile');
    if (!name) {
        invokecontract_forget();
        return false;
    }
    try {
        const answer = invokecontract_parse(await doLoadABI(name));
        if (turn !== invokecontract_abiTurn) return false;
        // Whatever fails leaves no function of the previous ABI behind.
        invokecontract_forget();
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
            return false;
        }
        let abi;
        try {
            abi = JSON.parse(answer.Msg);
        } catch (error) {
            MYDIALOG.ShowDiv(error.message);
            return false;
        }
        if (!Array.isArray(abi)) {
            await showMsg(26);
            return false;
        }
        invokecontract_abijson = abi;
        const select = invokecontract_byId('contractFunc');
        abi.forEach((entry, index) => {
            if (entry && typeof entry === 'object' && entry.type === 'function') {
                select.appendChild(new Option(gVisibleText(String(entry.name ?? '')), String(index)));
            }
        });
        changeFunc();
        return true;
    } catch (error) {
        await gShowFailure(error);
        return false;
    }
}

function changeFunc() {
    invokecontract_clearForms();
    const button = invokecontract_byId('invokecontract_invoke');
    const entry = invokecontract_chosen();
    const read = !entry || invokecontract_isRead(entry);
    if (button) {
        button.textContent = read ? invokecontract_label('invokecontract_query', '查询')
            : invokecontract_label('invokecontract_invoke', '调用');
    }
    invokecontract_show('outTableDiv', Boolean(entry) && read, false);
    invokecontract_show('assDiv', Boolean(entry) && !read, true);
    if (!entry) return;
    const inputs = invokecontract_byId('paramterTable');
    invokecontract_params(entry, 'inputs').forEach((param, n) => {
        invokecontract_addRow(inputs, param, 'invokecontract_in' + n, 'invokecontract_in');
    });
    const outputs = invokecontract_byId('outTable');
    invokecontract_params(entry, 'outputs').forEach((param, n) => {
        invokecontract_addRow(outputs, param, 'invokecontract_out' + n, 'invokecontract_out');
    });
}

// ---- calls -----------------------------------------------------------------------------

// The chosen function when address and function are there; otherwise shows
// why not (codes 29 and 31) and answers null.
async function invokecontract_checked() {
    if (!invokecontract_value('caddress')) {
        await showMsg(29);
        return null;
    }
    const entry = invokecontract_chosen();
    if (!entry) await showMsg(31);
    return entry;
}

async function invokecontract_read(entry) {
    const answer = invokecontract_parse(await doReadContract(getCurrentAccount(), invokecontract_value('caddress'),
        invokecontract_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText()));
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const values = JSON.parse(answer.Msg);
    const list = Array.isArray(values) ? values : [];
    const fields = invokecontract_fields('invokecontract_out');
    fields.forEach((field, i) => {
        if (i < list.length) gShowOutsideText(field, typeof list[i] === 'string' ? list[i] : JSON.stringify(list[i]));
    });
    if (list.length < fields.length) await showMsg(32);
}

// The password is emptied once the call has used it, whatever the answer.
async function invokecontract_send(entry) {
    const password = invokecontract_value('invokecontract_ass');
    if (!password) {
        await showMsg(33);
        return;
    }
    let text;
    try {
        text = await doInvokeContract(getCurrentAccount(), invokecontract_value('caddress'),
            invokecontract_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText(), password);
    } finally {
        gClearSecrets(['invokecontract_ass']);
    }
    const answer = invokecontract_parse(text);
    if (answer.Code === 0) await showMsg(34, answer.Msg);
    else MYDIALOG.ShowDiv(answer.Msg);
}

// The button stays disabled until the answer is shown, so a double click
// sends a transaction (or reads) once.
async function invoke() {
    await gOneCall('invokecontract_invoke', async () => {
        try {
            for (const field of invokecontract_fields('invokecontract_out')) field.value = '';
            const entry = await invokecontract_checked();
            if (!entry) return;
            if (invokecontract_isRead(entry)) await invokecontract_read(entry);
            else await invokecontract_send(entry);
        } catch (error) {
            await gShowFailure(error);
        }
    });
}

async function invokecontract_fun_estimate() {
    try {
        const entry = await invokecontract_checked();
        if (!entry) return;
        const answer = invokecontract_parse(await doInvokeEstimate(getCurrentAccount(),
            invokecontract_value('caddress'), JSON.stringify([entry]), invokecontract_paramText()));
        if (answer.Code === 0) {
            // The whole fee, however many digits it has.
            gShowWhole(invokecontract_byId('invokecontract_input_fee'), String(answer.Msg));
        } else {
            MYDIALOG.ShowDiv(answer.Msg);
        }
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- the page ----------------------------------------------------------------------------

// The contract a contract row handed over, if any.
function invokecontract_takeAddress() {
    const handed = gParam && gParam.invokeContract ? gParam.invokeContract.address : undefined;
    if (handed === undefined || handed === null) return;
    const field = invokecontract_byId('caddress');
    if (field) field.value = String(handed);
}

// Solana has no fee estimate for a call: its row is not offered.
function invokecontract_showEstimate() {
    const row = invokecontract_byId('invokecontract_estimate')?.closest('tr');
    if (row) row.style.display = invokecontract_onSolana() ? 'none' : '';
}

async function initPage() {
    invokecontract_abijson = null;
    invokecontract_showEstimate();
    await gLoadRes();
    invokecontract_takeAddress();
    await loadABI();
}

async function reInit() {
    invokecontract_takeAddress();
}
