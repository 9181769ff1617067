// The deploy page: deploys a bytecode file of the contract folder from the
// selected account, with the constructor's arguments typed into a form built
// from an ABI file, once the confirmation (common/sendconfirm.js) has shown
// the exact transaction and taken the password. Names and types of the ABI,
// file names and node answers reach the page only as text and field values,
// never as markup.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// invoke page's. Counts the ABI changes, so that the answer of one that a
// later change has overtaken is dropped.
var deploycontract_abijson = null;
var deploycontract_abiTurn = deploycontract_abiTurn || 0;

// ---- the form: one row per constructor input (common/abiform.js) ----------

function deploycontract_showForm(shown) {
    const block = pagekit_byId('deploycontract_parameter_div');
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
    const table = pagekit_byId('deploycontract_paramterTable');
    const entry = deploycontract_constructor();
    const inputs = deploycontract_inputs(entry);
    inputs.forEach((param, n) => abiform_addRow(table, param, 'deploycontract_value' + n, 'deploycontract_value', false));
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
    const select = pagekit_byId(id);
    if (!select) return;
    select.replaceChildren();
    if (withEmpty) select.appendChild(new Option('', ''));
    for (const name of abiform_sorted(names)) select.appendChild(new Option(gVisibleText(name), name));
}

// The names of a file-list answer; a failure is shown and lists nothing.
function deploycontract_names(text) {
    const answer = pagekit_parse(text);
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
    abiform_showEstimate('deploycontract_estimate');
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
    abiform_clear('deploycontract_paramterTable');
    deploycontract_showForm(false);
    deploycontract_abijson = null;
    const name = pagekit_value('deploycontractabiFile');
    if (!name) return;
    try {
        const answer = pagekit_parse(await doLoadABI(name));
        if (turn !== deploycontract_abiTurn) return;
        const abi = await abiform_fromAnswer(answer);
        if (!abi) return;
        deploycontract_abijson = abi;
        deploycontract_buildForm();
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- estimate and deploy -------------------------------------------------------

// Without an ABI the page has no constructor to send: the node would only
// answer that the creation reverted. Solana deploys nothing, and says so
// itself.
async function deploycontract_abiMissing() {
    if (pagekit_onSolana() || Array.isArray(deploycontract_abijson)) return false;
    MYDIALOG.ShowDiv(pagekit_label('deploycontract_needabi',
        'Choose the contract\'s ABI file first: the deployment needs its constructor'));
    return true;
}

async function deploycontract_fun_estimate() {
    try {
        const file = pagekit_value('binFile');
        if (!file) {
            await showMsg(29);
            return;
        }
        if (await deploycontract_abiMissing()) return;
        const { constructorText, paramText } = deploycontract_callTexts();
        const answer = pagekit_parse(await doDeployEstimate(getCurrentAccount(), file, constructorText, paramText));
        if (answer.Code === 0) {
            // The whole fee, however many digits it has.
            gShowWhole(pagekit_byId('deploycontract_input_fee'), String(answer.Msg));
        } else {
            MYDIALOG.ShowDiv(answer.Msg);
        }
    } catch (error) {
        await gShowFailure(error);
    }
}

// One deployment at a time: the button stays disabled until the answer is
// shown, so a double click deploys once.
async function deploy() {
    await gOneCall('deploycontract_deploy', deploycontract_send);
}

// The deployment goes through the confirmation, which shows the exact
// transaction, asks for the password and sends it; nothing is sent on
// Cancel or when the preview is refused (the confirmation shows why).
async function deploycontract_send() {
    try {
        if (await deploycontract_abiMissing()) return;
        const abi = deploycontract_abijson;
        const { constructorText, paramText } = deploycontract_callTexts();
        const text = await sendconfirm_run('doDeployContract',
            [getCurrentAccount(), pagekit_value('binFile'), constructorText, paramText]);
        if (text === null) return;
        const answer = await pagekit_signedAnswer(text);
        if (!answer) return;
        await showMsg(34, answer.Msg);
        // The address comes later, from the receipt; the button is free meanwhile.
        deploycontract_followDeployment(String(answer.Msg), abi).catch(gShowFailure);
    } catch (error) {
        await gShowFailure(error);
    }
}

// ---- after a deployment: the new contract's address --------------------------

// How long the dialog asks for the receipt, and how often: a node that
// mines late still gets a minute; after that the dialog says where to look.
var deploycontract_RECEIPT_WAIT_MS = 60000;
var deploycontract_RECEIPT_POLL_MS = 1000;
var deploycontract_TX_HASH = /^0x[0-9a-fA-F]{64}$/;
var deploycontract_ADDRESS = /^0x[0-9a-fA-F]{40}$/;

function deploycontract_sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Whether the dialog still shows `block`: once it is closed, or shows
// something else, the user has moved on and nobody waits for the receipt.
function deploycontract_stillShown(block) {
    const dialog = pagekit_byId('MyDiv');
    return block.isConnected && Boolean(dialog) && dialog.style.display === 'block';
}

// What one look-up of the deployment tells: { address } of the contract that
// the receipt of exactly this transaction names, { reverted } when the chain
// undid the creation, { pending } while there is no receipt, { unknown } for
// any other answer (no node, a receipt of another transaction, no address of
// the plain "0x" + 40 hexadecimal digits form, or the zero address).
function deploycontract_readReceipt(text, hash) {
    let record;
    try {
        record = JSON.parse(text);
    } catch (error) {
        return { pending: true };  // "not found": the node has not taken it in yet
    }
    if (!record || typeof record !== 'object' || Array.isArray(record) || !('Transaction' in record)) {
        return { unknown: true };
    }
    const receipt = record.TransactionReceipt;
    if (receipt === null || receipt === undefined) return { pending: true };
    if (typeof receipt !== 'object' || typeof receipt.transactionHash !== 'string'
        || receipt.transactionHash.toLowerCase() !== hash.toLowerCase()) {
        return { unknown: true };
    }
    if (receipt.status === '0x0') return { reverted: true };
    const address = receipt.contractAddress;
    // A receipt without a created contract reaches the page as the zero address.
    if (receipt.status !== '0x1' || typeof address !== 'string' || !deploycontract_ADDRESS.test(address)
        || /^0x0{40}$/.test(address)) {
        return { unknown: true };
    }
    return { address };
}

// Asks for the receipt until it names the contract, the wait is over, or
// the dialog no longer shows the deployment.
async function deploycontract_awaitReceipt(hash, block) {
    const deadline = Date.now() + deploycontract_RECEIPT_WAIT_MS;
    for (;;) {
        let found;
        try {
            found = deploycontract_readReceipt(await doQueryTx(hash), hash);
        } catch (error) {
            found = { unknown: true };
        }
        if (!deploycontract_stillShown(block)) return null;
        if (!found.pending || Date.now() >= deadline) return found;
        await deploycontract_sleep(deploycontract_RECEIPT_POLL_MS);
        if (!deploycontract_stillShown(block)) return null;
    }
}

// The type a contract of this ABI is registered as; the user can change it.
function deploycontract_guessType(abi) {
    const names = new Set((Array.isArray(abi) ? abi : [])
        .filter((e) => e && typeof e === 'object' && e.type === 'function').map((e) => e.name));
    if (names.has('ownerOf') && names.has('balanceOf')) return 'ERC721';
    if (names.has('decimals') && names.has('balanceOf') && names.has('transfer')) return 'ERC20';
    return 'Other';
}

function deploycontract_dialogButton(id, key, fallback, onPress) {
    const button = pagekit_button(pagekit_label(key, fallback), '100px', onPress);
    button.id = id;
    return button;
}

async function deploycontract_copyAddress(address, field, note) {
    try {
        await navigator.clipboard.writeText(address);
    } catch (error) {
        field.select();
        document.execCommand('copy');
    }
    note.textContent = pagekit_label('deploycontract_copied', 'Copied');
}

// Registers the contract on the Contract Asset page; the name is left to
// the contract's own name(). Once registered, the button stays disabled.
async function deploycontract_registerAddress(address, note) {
    const done = await gOneCall('deploycontract_register', async () => {
        const request = {
            type: pagekit_value('deploycontract_registertype'),
            address,
            name: '',
            from: getCurrentAccount(),
        };
        const answer = pagekit_parse(await doImportContract(JSON.stringify(request)));
        gShowOutsideText(note, answer.Msg);
        return answer.Code === 0;
    });
    const button = pagekit_byId('deploycontract_register');
    if (done && button) button.disabled = true;
}

// The address (a read-only field, so that it can be selected), its copy
// button, and its registration with a type chosen beside it.
function deploycontract_offerAddress(block, address, abi) {
    const caption = document.createElement('p');
    caption.id = 'deploycontract_newaddress';
    caption.textContent = pagekit_label('deploycontract_newaddress', 'Contract Address');
    const field = document.createElement('input');
    field.type = 'text';
    field.id = 'deploycontract_address';
    field.readOnly = true;
    field.spellcheck = false;
    field.value = address;
    const note = document.createElement('p');
    note.id = 'deploycontract_registerresult';
    const type = document.createElement('select');
    type.id = 'deploycontract_registertype';
    for (const name of ['ERC20', 'ERC721', 'Other']) type.appendChild(new Option(name, name));
    type.value = deploycontract_guessType(abi);
    const actions = document.createElement('p');
    actions.append(
        deploycontract_dialogButton('deploycontract_copy', 'deploycontract_copy', 'Copy',
            () => deploycontract_copyAddress(address, field, note)),
        type,
        deploycontract_dialogButton('deploycontract_register', 'deploycontract_register', 'Register',
            () => deploycontract_registerAddress(address, note)));
    block.replaceChildren(caption, field, actions, note);
}

// Under the sent message of a deployment: the new contract's address once
// the receipt of that very transaction names it, or why there is none.
async function deploycontract_followDeployment(hash, abi) {
    const content = pagekit_byId('dialogcontent');
    if (!deploycontract_TX_HASH.test(hash) || !content) return;
    const block = document.createElement('div');
    block.id = 'deploycontract_result';
    const status = document.createElement('p');
    status.id = 'deploycontract_resultstatus';
    status.textContent = pagekit_label('deploycontract_waitaddress', 'Waiting for the contract address…');
    block.appendChild(status);
    content.appendChild(block);
    const found = await deploycontract_awaitReceipt(hash, block);
    if (!found) return;
    if (found.address) {
        deploycontract_offerAddress(block, found.address, abi);
    } else if (found.reverted) {
        status.textContent = pagekit_label('deploycontract_reverted',
            'The deployment failed on the chain: no contract was created');
    } else {
        status.textContent = pagekit_label('deploycontract_noaddress',
            'The contract address is not known yet: look the transaction up later in Tools->Query Transaction');
    }
}
