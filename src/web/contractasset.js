// The contract asset page: the registered contracts of the current network
// with the selected account's balance of each, loaded one after the other;
// the registration of new ones, their removal, and the way into the invoke
// page. Contract names (the user's or the contract's own), addresses and
// node answers reach the page only as field values, never as markup; the
// row-menu click texts carry element ids made here, never a name.

var contractasset_number = 0;   // rows built since the page was built; keeps ids unique
// Counts the balance loads; a load that a later one (a reload, an account
// change, leaving the page) has overtaken stops writing.
var contractasset_loadTurn = contractasset_loadTurn || 0;

function contractasset_byId(id) {
    return document.getElementById(id);
}

function contractasset_value(id) {
    const field = contractasset_byId(id);
    return field ? field.value : '';
}

// An answer as {Code, Msg}; a text that is not an envelope keeps its text.
function contractasset_parse(text) {
    try {
        const answer = JSON.parse(text);
        if (answer && typeof answer === 'object') return answer;
    } catch (error) {
        // fall through
    }
    return { Code: -1, Msg: text };
}

// A label of this page, or the markup's default while none is loaded.
function contractasset_label(key, fallback) {
    return gGetRes(key) || fallback;
}

function contractasset_field(id, width, readOnly, value) {
    const input = document.createElement('input');
    input.type = 'text';
    input.id = id;
    input.readOnly = readOnly;
    input.autocomplete = 'off';
    input.spellcheck = false;
    if (width) input.style.width = width;
    input.value = value;
    return input;
}

function contractasset_appendRow(cells) {
    const row = contractasset_byId('assetTable').insertRow(-1);
    for (const element of cells) row.insertCell(-1).appendChild(element);
    return row;
}

function contractasset_text(value) {
    return value === undefined || value === null ? '' : String(value);
}

// ---- registered contracts -------------------------------------------------------

function contractasset_setHighlight(n, on) {
    for (const id of ['type' + n, 'address' + n, 'name' + n]) {
        const element = contractasset_byId(id);
        if (element) element.classList.toggle('highlight', on);
    }
}

function contractasset_showFunc(n) {
    contractasset_setHighlight(n, true);
    clearFunc();
    addFuncToMenu("contractasset_fun_invoke('address" + n + "')", contractasset_label('contractasset_invoke', '调用'));
    addFuncToMenu("contractasset_fun_delete('address" + n + "')", contractasset_label('contractasset_delete', '删除'));
    onFuncMenu('contractasset_button' + n);
}

function contractasset_hideFunc(event, n) {
    contractasset_setHighlight(n, false);
    onFuncOut(event);
}

function contractasset_addRegistered(contract) {
    const n = contractasset_number++;
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'contractasset_button' + n;
    button.className = 'button1';
    button.style.width = '50px';
    button.textContent = '\u2193';
    button.onmouseenter = () => contractasset_showFunc(n);
    button.onmouseleave = (event) => contractasset_hideFunc(event, n);
    const row = contractasset_appendRow([
        contractasset_field('type' + n, '200px', true, contractasset_text(contract && contract.type)),
        // Read-only rather than disabled, so that the right-click copy works.
        contractasset_field('address' + n, '', true, contractasset_text(contract && contract.address)),
        contractasset_field('name' + n, '200px', true, ''),
        contractasset_field('balance' + n, '200px', true, ''),
        button,
    ]);
    gShowOutsideText(contractasset_byId('name' + n), contractasset_text(contract && contract.name));
    gShowWhole(contractasset_byId('address' + n));
    row.dataset.registered = String(n);
}

function contractasset_registeredRows() {
    return Array.from(document.querySelectorAll('#assetTable tr[data-registered]'));
}

// The list load: every row below the header is rebuilt from the registry.
async function initData() {
    const text = await doGetContract();
    if (!text) return;
    const list = JSON.parse(text).contracts;
    const table = contractasset_byId('assetTable');
    if (!table) return;  // the page was left while the call ran
    ++contractasset_loadTurn;
    while (table.rows.length > 1) table.deleteRow(1);
    for (const contract of Array.isArray(list) ? list : []) contractasset_addRegistered(contract);
}

function contractasset_stillCurrent(turn) {
    return turn === contractasset_loadTurn && getCurrentPage() === 'contractasset';
}

// The balance load: one row after the other, each call waiting for the
// previous answer. A failure is written into its row (no dialog), so one bad
// contract does not stop the others.
async function initContractBalance() {
    const turn = ++contractasset_loadTurn;
    const owner = getCurrentAccount();
    for (const row of contractasset_registeredRows()) {
        if (!contractasset_stillCurrent(turn) || !row.isConnected) return;
        const n = row.dataset.registered;
        const answer = contractasset_parse(await doGetContractBalance(contractasset_value('type' + n),
            contractasset_value('address' + n), owner));
        if (!contractasset_stillCurrent(turn) || !row.isConnected) return;
        const field = contractasset_byId('balance' + n);
        if (!field) continue;
        // A balance is shown whole; a failure text (a node's) is longer than
        // the field: the whole of it on hover.
        gShowOutsideText(field, contractasset_balanceText(answer));
        if (answer.Code === 0) gShowWhole(field);
        else field.title = field.value;
    }
}

function contractasset_balanceText(answer) {
    if (answer.Code !== 0) return contractasset_text(answer.Msg);
    try {
        return contractasset_text(JSON.parse(answer.Msg).Balance);
    } catch (error) {
        return contractasset_text(answer.Msg);
    }
}

async function contractasset_reload() {
    await initData();
    await initContractBalance();
}

async function initPage() {
    contractasset_number = 0;
    try {
        await gLoadRes();
        await initData();
    } catch (error) {
        await gShowFailure(error);
        return;
    }
    // This page's own function: by the time the delay is over another page's
    // script may have replaced the shell's hooks. A list load made meanwhile
    // (an import's or a delete's reload) has read the balances already.
    const listed = contractasset_loadTurn;
    setTimeout(() => {
        if (listed !== contractasset_loadTurn) return;
        initContractBalance().catch(gShowFailure);
    }, 500);
}

// Run by the shell whenever the account selector changes on this page.
async function accountChange() {
    if (getCurrentPage() !== 'contractasset') return;
    for (const row of contractasset_registeredRows()) {
        const field = contractasset_byId('balance' + row.dataset.registered);
        if (field) field.value = '';
    }
    try {
        await initContractBalance();
    } catch (error) {
        await gShowFailure(error);
    }
}

function contractasset_fun_invoke(addressId) {
    gParam = { invokeContract: { address: contractasset_value(addressId) } };
    changePage('tools', 'invokecontract');
}

// The question names the contract it deletes: the catalogue's question,
// then the row's name (when it has one) and address, each on a line.
async function contractasset_deleteQuestion(n, address) {
    const name = gOutsideTextOf(contractasset_byId('name' + n));
    return [await doGetMsg('42'), name, address].filter((line) => line !== '').join('\n');
}

// The question comes first (a dialog closed without an answer leaves the
// row as it is); from the answer on, the row's button stays disabled until
// the call has answered.
async function contractasset_fun_delete(addressId) {
    const n = addressId.slice('address'.length);
    const address = contractasset_value(addressId);
    try {
        if (!(await MYDIALOG.ShowConfirmDiv(await contractasset_deleteQuestion(n, address)))) return;
        await gOneCall('contractasset_button' + n, async () => {
            const text = await doDeleteContract(address);
            showResult(text);
            if (contractasset_parse(text).Code === 0) await contractasset_reload();
        });
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- new contracts --------------------------------------------------------------------

// The types a contract of the current network is registered as.
function contractasset_types() {
    return getMainNet() === 'Solana' ? ['SPL'] : ['ERC20', 'ERC721', 'Other'];
}

function addNew() {
    const n = contractasset_number++;
    const select = document.createElement('select');
    select.id = 'type' + n;
    select.style.width = '200px';
    select.style.height = '30px';
    for (const type of contractasset_types()) select.appendChild(new Option(type, type));
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'contractasset_importbutton' + n;
    button.className = 'button1';
    button.textContent = contractasset_label('contractasset_import', '导入');
    button.onclick = () => importContract('address' + n, 'type' + n, 'name' + n);
    contractasset_appendRow([
        select,
        contractasset_field('address' + n, '', false, ''),
        contractasset_field('name' + n, '200px', false, ''),
        button,
    ]);
}

// One registration at a time: the row's button stays disabled until the
// answer is shown and the list reloaded, so a double click registers once.
async function importContract(addressId, typeId, nameId) {
    const n = addressId.slice('address'.length);
    await gOneCall('contractasset_importbutton' + n, async () => {
        try {
            const request = {
                type: contractasset_value(typeId),
                address: contractasset_value(addressId),
                name: contractasset_value(nameId),
                from: getCurrentAccount(),
            };
            const text = await doImportContract(JSON.stringify(request));
            showResult(text);
            if (contractasset_parse(text).Code === 0) await contractasset_reload();
        } catch (error) {
            await gShowFailure(error);
        }
    });
}
