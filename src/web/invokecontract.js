// The invoke page: calls any function of a contract through an ABI (a
// built-in one or a file of the contract folder), with the arguments typed
// into a form built from the ABI: a view or pure function is read and its
// outputs shown, any other is sent as a transaction once the confirmation
// (common/sendconfirm.js) has shown it and taken the password. The shell
// keeps this page's block while other pages are shown, and runs this script
// again each time it is shown: what it holds survives that, as long as the
// contract stays the same. Names and types of the ABI and node answers
// reach the page only as text and field values.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// deploy page's. The function selector's values are indexes into it.
var invokecontract_abijson;
// Counts the ABI changes, so that the answer of one that a later change has
// overtaken is dropped.
var invokecontract_abiTurn = invokecontract_abiTurn || 0;

// ---- the forms: one row per input and per output (common/abiform.js) ------

// Every row below the title row and the header row of both forms.
function invokecontract_clearForms() {
    abiform_clear('paramterTable');
    abiform_clear('outTable');
}

function invokecontract_show(id, shown, collapse) {
    const block = pagekit_byId(id);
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
    const index = pagekit_value('contractFunc');
    if (index === '' || !Array.isArray(invokecontract_abijson)) return null;
    const entry = invokecontract_abijson[Number(index)];
    return entry && typeof entry === 'object' && entry.type === 'function' ? entry : null;
}

// A function that changes nothing on the chain is read, never sent as a
// paid transaction: "view" and "pure", and in the older ABI form (no
// stateMutability) one marked constant, as the native side reads the ABI.
function invokecontract_isRead(entry) {
    if (entry.stateMutability !== undefined) return entry.stateMutability === 'view' || entry.stateMutability === 'pure';
    return entry.constant === true && entry.payable !== true;
}

// The parameter list text: the typed values in form order, "[]" for none.
function invokecontract_paramText() {
    return JSON.stringify(invokecontract_fields('invokecontract_in').map((field) => field.value));
}

// ---- ABI and function choice ---------------------------------------------------------

// The ABI names the network offers beside the contract folder's files.
function invokecontract_builtIns() {
    return pagekit_onSolana() ? ['SPL'] : ['ERC20', 'ERC721'];
}

// Empties the function selector and both forms.
function invokecontract_forget() {
    invokecontract_abijson = null;
    const select = pagekit_byId('contractFunc');
    if (select) select.replaceChildren();
    changeFunc();
}

// The ABI and function chosen now: the ABI's name, and the function's name
// with its place among the functions of that name (overloads).
function invokecontract_choice() {
    const entry = invokecontract_chosen();
    if (!entry) return { abi: pagekit_value('abiFile'), func: null, nth: 0 };
    const index = Number(pagekit_value('contractFunc'));
    const nth = invokecontract_abijson.slice(0, index)
        .filter((e) => e && typeof e === 'object' && e.type === 'function' && e.name === entry.name).length;
    return { abi: pagekit_value('abiFile'), func: entry.name, nth };
}

// Chooses again the function of `choice` in the ABI just loaded, when it
// still has one of that name and place.
function invokecontract_restoreFunction(choice) {
    if (choice.func === null || !Array.isArray(invokecontract_abijson)) return;
    let seen = 0;
    const index = invokecontract_abijson.findIndex((e) => e && typeof e === 'object' && e.type === 'function'
        && e.name === choice.func && seen++ === choice.nth);
    if (index < 0) return;
    pagekit_byId('contractFunc').value = String(index);
    changeFunc();
}

// Lists the ABIs again (a file may have been added to the folder since);
// the ABI and function chosen before stay chosen while they are offered.
async function loadABI() {
    try {
        const choice = invokecontract_choice();
        const select = pagekit_byId('abiFile');
        select.replaceChildren(new Option('', ''));
        for (const name of invokecontract_builtIns()) select.appendChild(new Option(name, name));
        const answer = pagekit_parse(await doGetAbiFile());
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
        } else {
            const names = answer.Msg ? JSON.parse(answer.Msg) : null;
            for (const name of abiform_sorted(Array.isArray(names) ? names : [])) {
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
    const name = pagekit_value('abiFile');
    if (!name) {
        invokecontract_forget();
        return false;
    }
    try {
        const answer = pagekit_parse(await doLoadABI(name));
        if (turn !== invokecontract_abiTurn) return false;
        // Whatever fails leaves no function of the previous ABI behind.
        invokecontract_forget();
        const abi = await abiform_fromAnswer(answer);
        if (!abi) return false;
        invokecontract_abijson = abi;
        const select = pagekit_byId('contractFunc');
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

// The action button says what it does to the chosen function: Query for a
// read, Invoke for a sending call.
function invokecontract_labelButton() {
    const button = pagekit_byId('invokecontract_invoke');
    const entry = invokecontract_chosen();
    if (!button) return;
    button.textContent = !entry || invokecontract_isRead(entry) ? pagekit_label('invokecontract_query', '查询')
        : pagekit_label('invokecontract_invoke', '调用');
}

function changeFunc() {
    invokecontract_clearForms();
    invokecontract_labelButton();
    const entry = invokecontract_chosen();
    const read = !entry || invokecontract_isRead(entry);
    invokecontract_show('outTableDiv', Boolean(entry) && read, false);
    // The block holds only the fee estimate now (the confirmation asks for
    // the password), which Solana does not offer: no empty box there.
    invokecontract_show('assDiv', Boolean(entry) && !read && !pagekit_onSolana(), true);
    if (!entry) return;
    const inputs = pagekit_byId('paramterTable');
    invokecontract_params(entry, 'inputs').forEach((param, n) => {
        abiform_addRow(inputs, param, 'invokecontract_in' + n, 'invokecontract_in', false);
    });
    const outputs = pagekit_byId('outTable');
    invokecontract_params(entry, 'outputs').forEach((param, n) => {
        abiform_addRow(outputs, param, 'invokecontract_out' + n, 'invokecontract_out', true);
    });
}

// ---- calls -----------------------------------------------------------------------------

// The chosen function when address and function are there; otherwise shows
// why not (codes 29 and 31) and answers null.
async function invokecontract_checked() {
    if (!pagekit_value('caddress')) {
        await showMsg(29);
        return null;
    }
    const entry = invokecontract_chosen();
    if (!entry) await showMsg(31);
    return entry;
}

async function invokecontract_read(entry) {
    const answer = pagekit_parse(await doReadContract(getCurrentAccount(), pagekit_value('caddress'),
        pagekit_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText()));
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const values = JSON.parse(answer.Msg);
    const list = Array.isArray(values) ? values : [];
    const fields = invokecontract_fields('invokecontract_out');
    fields.forEach((field, i) => {
        if (i >= list.length) return;
        gShowOutsideText(field, typeof list[i] === 'string' ? list[i] : JSON.stringify(list[i]));
        // An address or a 78-digit number does not fit the form's width.
        gShowWhole(field);
    });
    if (list.length < fields.length) await showMsg(32);
}

// The typed arguments of the chosen function, emptied: a payment sent once
// is not left filled in to be sent again.
function invokecontract_emptyInputs() {
    for (const field of invokecontract_fields('invokecontract_in')) field.value = '';
}

// A writing call goes through the confirmation, which shows the exact
// transaction, asks for the password and sends it; nothing is sent on
// Cancel or when the preview is refused (the confirmation shows why).
async function invokecontract_send(entry) {
    const text = await sendconfirm_run('doInvokeContract', [getCurrentAccount(), pagekit_value('caddress'),
        pagekit_value('abiFile'), String(entry.name ?? ''), invokecontract_paramText()]);
    if (text === null) return;
    const answer = await pagekit_signedAnswer(text);
    if (!answer) return;
    invokecontract_emptyInputs();
    await showMsg(34, answer.Msg);
}

// The button stays disabled until the answer is shown, so a double click
// sends a transaction (or reads) once.
async function invoke() {
    await gOneCall('invokecontract_invoke', async () => {
        try {
            for (const field of invokecontract_fields('invokecontract_out')) gShowWhole(field, '');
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
        const answer = pagekit_parse(await doInvokeEstimate(getCurrentAccount(),
            pagekit_value('caddress'), JSON.stringify([entry]), invokecontract_paramText()));
        if (answer.Code === 0) {
            // The whole fee, however many digits it has.
            gShowWhole(pagekit_byId('invokecontract_input_fee'), String(answer.Msg));
        } else {
            MYDIALOG.ShowDiv(answer.Msg);
        }
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- the page ----------------------------------------------------------------------------

// No function chosen: its forms go with it (typed arguments and read
// outputs), the ABI's functions stay offered.
function invokecontract_dropFunction() {
    const select = pagekit_byId('contractFunc');
    if (select) select.selectedIndex = -1;
    changeFunc();
}

// The contract a contract row handed over (changePage's hand-off), if any.
// The function and arguments on the page were chosen for the contract it
// showed: for another one they would be one click from being sent to it
// (a payment's recipient and amount to another token), so they go.
function invokecontract_takeAddress() {
    const handed = handOffFor('invokecontract');
    if (!handed || handed.address === undefined || handed.address === null) return;
    const field = pagekit_byId('caddress');
    if (!field) return;
    const address = String(handed.address);
    if (field.value === address) return;
    field.value = address;
    invokecontract_dropFunction();
}

async function initPage() {
    invokecontract_abijson = null;
    abiform_showEstimate('invokecontract_estimate');
    await gLoadRes();
    invokecontract_takeAddress();
    await loadABI();
}

async function reInit() {
    invokecontract_takeAddress();
    // Labels put on anew after a language change name the button Invoke.
    invokecontract_labelButton();
}
