// The invoke page: calls any function of a contract through an ABI (a
// built-in one or a file of the contract folder), with the arguments typed
// into a form built from the ABI: a view function is read and its outputs
// shown, any other is sent as a transaction. The shell keeps this page's
// block while other pages are shown, and runs this script again each time
// it is shown: what it holds survives that. The forms and the answers'
// handling are the contract pages' shared script, common/contractpage.js.
// Names and types of the ABI and node answers reach the page only as text
// and field values.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// deploy page's. The function selector's values are indexes into it.
var invokecontract_abijson;
// Counts the ABI changes, so that the answer of one that a later change has
// overtaken is dropped.
var invokecontract_abiTurn = invokecontract_abiTurn || 0;

// A label of this page, or the markup's default while none is loaded.
function invokecontract_label(key, fallback) {
    return gGetRes(key) || fallback;
}

// ---- the forms: one row per input and per output --------------------------------

// Every row below the title row and the header row of both forms.
function invokecontract_clearForms() {
    contractpage_clearForm('paramterTable');
    contractpage_clearForm('outTable');
}

function invokecontract_fields(kind) {
    return Array.from(document.querySelectorAll('#page_invokecontract input.' + kind));
}

function invokecontract_params(entry, key) {
    return entry && Array.isArray(entry[key]) ? entry[key] : [];
}

// The chosen function's entry of the ABI, or null.
function invokecontract_chosen() {
    const index = contractpage_value('contractFunc');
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
    const select = contractpage_byId('contractFunc');
    if (select) select.replaceChildren();
    changeFunc();
}

async function loadABI() {
    try {
        const select = contractpage_byId('abiFile');
        select.replaceChildren(new Option('', ''));
        for (const name of invokecontract_builtIns()) select.appendChild(new Option(name, name));
        const answer = contractpage_parse(await doGetAbiFile());
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
        } else {
            const names = answer.Msg ? JSON.parse(answer.Msg) : null;
            for (const name of Array.isArray(names) ? names : []) select.appendChild(new Option(String(name), String(name)));
        }
        await changeAbi();
    } catch (error) {
        contractpage_report(error);
    }
}

async function changeAbi() {
    const turn = ++invokecontract_abiTurn;
    const name = contractpage_value('abiFile');
    if (!name) {
        invokecontract_forget();
        return;
    }
    try {
        const answer = contractpage_parse(await doLoadABI(name));
        if (turn !== invokecontract_abiTurn) return;
        // Whatever fails leaves no function of the previous ABI behind.
        invokecontract_forget();
        const abi = await contractpage_abiOf(answer);
        if (!abi) return;
        invokecontract_abijson = abi;
        const select = contractpage_byId('contractFunc');
        abi.forEach((entry, index) => {
            if (entry && typeof entry === 'object' && entry.type === 'function') {
                select.appendChild(new Option(String(entry.name ?? ''), String(index)));
            }
        });
        changeFunc();
    } catch (error) {
        contractpage_report(error);
    }
}

function changeFunc() {
    invokecontract_clearForms();
    const button = contractpage_byId('invokecontract_invoke');
    const entry = invokecontract_chosen();
    const read = !entry || invokecontract_isRead(entry);
    if (button) {
        button.textContent = read ? invokecontract_label('invokecontract_query', '查询')
            : invokecontract_label('invokecontract_invoke', '调用');
    }
    contractpage_show('outTableDiv', Boolean(entry) && read, false);
    contractpage_show('assDiv', Boolean(entry) && !read, true);
    if (!entry) return;
    const inputs = contractpage_byId('paramterTable');
    invokecontract_params(entry, 'inputs').forEach((param, n) => {
        contractpage_addRow(inputs, param, 'invokecontract_in' + n, 'invokecontract_in', false);
    });
    const outputs = contractpage_byId('outTable');
    invokecontract_params(entry, 'outputs').forEach((param, n) => {
        contractpage_addRow(outputs, param, 'invokecontract_out' + n, 'invokecontract_out', true);
    });
}

// ---- calls -----------------------------------------------------------------------------

// The chosen function when address and function are there; otherwise shows
// why not (codes 29 and 31) and answers null.
async function invokecontract_checked() {
    if (!contractpage_value('caddress')) {
        await showMsg(29);
        return null;
    }
    const entry = invokecontract_chosen();
    if (!entry) await showMsg(31);
    return entry;
}

async function invokecontract_read(entry) {
    const answer = contractpage_parse(await doReadContract(getCurrentAccount(), contractpage_value('caddress'),
        contractpage_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText()));
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const values = JSON.parse(answer.Msg);
    const list = Array.isArray(values) ? values : [];
    const fields = invokecontract_fields('invokecontract_out');
    fields.forEach((field, i) => {
        if (i < list.length) field.value = typeof list[i] === 'string' ? list[i] : JSON.stringify(list[i]);
    });
    if (list.length < fields.length) await showMsg(32);
}

// The password is emptied once the call has used it, whatever the answer.
async function invokecontract_send(entry) {
    const password = contractpage_value('invokecontract_ass');
    if (!password) {
        await showMsg(33);
        return;
    }
    let text;
    try {
        text = await doInvokeContract(getCurrentAccount(), contractpage_value('caddress'),
            contractpage_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText(), password);
    } finally {
        gClearSecrets(['invokecontract_ass']);
    }
    await contractpage_showSent(contractpage_parse(text));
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
            contractpage_report(error);
        }
    });
}

async function invokecontract_fun_estimate() {
    try {
        const entry = await invokecontract_checked();
        if (!entry) return;
        const answer = contractpage_parse(await doInvokeEstimate(getCurrentAccount(),
            contractpage_value('caddress'), JSON.stringify([entry]), invokecontract_paramText()));
        contractpage_showFee(answer, 'invokecontract_input_fee');
    } catch (error) {
        contractpage_report(error);
    }
}

// ---- the page ----------------------------------------------------------------------------

// The contract a contract row handed over, if any.
function invokecontract_takeAddress() {
    const handed = gParam && gParam.invokeContract ? gParam.invokeContract.address : undefined;
    if (handed === undefined || handed === null) return;
    const field = contractpage_byId('caddress');
    if (field) field.value = String(handed);
}

async function initPage() {
    invokecontract_abijson = null;
    await gLoadRes();
    invokecontract_takeAddress();
    await loadABI();
}

async function reInit() {
    invokecontract_takeAddress();
}
