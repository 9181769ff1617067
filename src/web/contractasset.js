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

// A text field of a row: addresses and names are typed without help.
function contractasset_field(id, width, readOnly, value) {
    return pagekit_field(id, { width, readOnly, value, noAssist: true });
}

function contractasset_appendRow(cells) {
    return pagekit_appendRow(pagekit_byId('assetTable'), cells);
}

// ---- registered contracts -------------------------------------------------------

function contractasset_addRegistered(contract) {
    const n = contractasset_number++;
    const button = pagekit_rowMenuButton('contractasset_button' + n, ['type' + n, 'address' + n, 'name' + n], () => [
        ["contractasset_fun_invoke('address" + n + "')", pagekit_label('contractasset_invoke', '调用')],
        ["contractasset_fun_delete('address" + n + "')", pagekit_label('contractasset_delete', '删除')],
    ]);
    const row = contractasset_appendRow([
        contractasset_field('type' + n, '200px', true, pagekit_text(contract && contract.type)),
        // Read-only rather than disabled, so that the right-click copy works.
        contractasset_field('address' + n, '', true, pagekit_text(contract && contract.address)),
        contractasset_field('name' + n, '200px', true, ''),
        contractasset_field('balance' + n, '200px', true, ''),
        button,
    ]);
    gShowOutsideText(pagekit_byId('name' + n), pagekit_text(contract && contract.name));
    gShowWhole(pagekit_byId('address' + n));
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
    const table = pagekit_byId('assetTable');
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
    const decimals = new Map();
    for (const row of contractasset_registeredRows()) {
        if (!contractasset_stillCurrent(turn) || !row.isConnected) return;
        const n = row.dataset.registered;
        const type = pagekit_value('type' + n);
        const address = pagekit_value('address' + n);
        const answer = pagekit_parse(await doGetContractBalance(type, address, owner));
        if (!contractasset_stillCurrent(turn) || !row.isConnected) return;
        let text = contractasset_balanceText(answer);
        if (answer.Code === 0 && type === 'SPL') {
            text = await contractasset_splTokens(text, address, owner, decimals);
            if (!contractasset_stillCurrent(turn) || !row.isConnected) return;
        }
        const field = pagekit_byId('balance' + n);
        if (!field) continue;
        // A balance is shown whole; a failure text (a node's) is longer than
        // the field: the whole of it on hover.
        gShowOutsideText(field, text);
        if (answer.Code === 0) gShowWhole(field);
        else field.title = field.value;
    }
}

function contractasset_balanceText(answer) {
    if (answer.Code !== 0) return pagekit_text(answer.Msg);
    try {
        return pagekit_text(JSON.parse(answer.Msg).Balance);
    } catch (error) {
        return pagekit_text(answer.Msg);
    }
}

// The decimals of an SPL mint, read from the mint itself ("mintInfo":
// program, mint authority, supply, decimals, ...); null when it cannot be
// read. `known` keeps what one load has read.
async function contractasset_mintDecimals(mint, owner, known) {
    if (known.has(mint)) return known.get(mint);
    let decimals = null;
    try {
        const answer = pagekit_parse(await doReadContract(owner, mint, 'SPL', 'mintInfo', '[]'));
        const info = answer.Code === 0 ? JSON.parse(answer.Msg) : null;
        const text = Array.isArray(info) ? info[3] : undefined;
        if (typeof text === 'string' && /^[0-9]{1,3}$/.test(text) && Number(text) <= 255) decimals = Number(text);
    } catch (error) {
        decimals = null;
    }
    known.set(mint, decimals);
    return decimals;
}

// The native side answers an SPL balance in base units; shown in whole
// tokens as the Ethereum rows are. Should the mint not say its decimals,
// the count is shown as base units, named so.
async function contractasset_splTokens(base, mint, owner, known) {
    const whole = pagekit_units(base, await contractasset_mintDecimals(mint, owner, known));
    if (whole !== null) return whole;
    return base + ' ' + pagekit_label('contractasset_baseunits', 'base units');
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
        const field = pagekit_byId('balance' + row.dataset.registered);
        if (field) field.value = '';
    }
    try {
        await initContractBalance();
    } catch (error) {
        await gShowFailure(error);
    }
}

// The invoke page, handed the row's address.
function contractasset_fun_invoke(addressId) {
    changePage('tools', 'invokecontract', { address: pagekit_value(addressId) });
}

// The question names the contract it deletes: the catalogue's question,
// then the row's name (when it has one) and address, each on a line.
async function contractasset_deleteQuestion(n, address) {
    const name = gOutsideTextOf(pagekit_byId('name' + n));
    return [await doGetMsg('42'), name, address].filter((line) => line !== '').join('\n');
}

// The question comes first (a dialog closed without an answer leaves the
// row as it is); from the answer on, the row's button stays disabled until
// the call has answered.
async function contractasset_fun_delete(addressId) {
    const n = addressId.slice('address'.length);
    const address = pagekit_value(addressId);
    try {
        if (!(await MYDIALOG.ShowConfirmDiv(await contractasset_deleteQuestion(n, address)))) return;
        await gOneCall('contractasset_button' + n, async () => {
            const text = await doDeleteContract(address);
            showResult(text);
            if (pagekit_parse(text).Code === 0) await contractasset_reload();
        });
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- new contracts --------------------------------------------------------------------

// The types a contract of the current network is registered as.
function contractasset_types() {
    return pagekit_onSolana() ? ['SPL'] : ['ERC20', 'ERC721', 'Other'];
}

function addNew() {
    const n = contractasset_number++;
    const select = document.createElement('select');
    select.id = 'type' + n;
    select.style.width = '200px';
    select.style.height = '30px';
    for (const type of contractasset_types()) select.appendChild(new Option(type, type));
    const button = pagekit_button(pagekit_label('contractasset_import', '导入'), '',
        () => importContract('address' + n, 'type' + n, 'name' + n));
    button.id = 'contractasset_importbutton' + n;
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
                type: pagekit_value(typeId),
                address: pagekit_value(addressId),
                name: pagekit_value(nameId),
                from: getCurrentAccount(),
            };
            const text = await doImportContract(JSON.stringify(request));
            showResult(text);
            if (pagekit_parse(text).Code === 0) await contractasset_reload();
        } catch (error) {
            await gShowFailure(error);
        }
    });
}
