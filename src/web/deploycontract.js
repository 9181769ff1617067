// The deploy page: deploys a bytecode file of the contract folder from the
// selected account, with the constructor's arguments typed into a form built
// from an ABI file (the form and the answers' handling are the contract
// pages' shared script, common/contractpage.js). Names and types of the ABI,
// file names and node answers reach the page only as text and field values,
// never as markup.

// The ABI loaded last (parsed JSON), or null; this page's own, never the
// invoke page's. Counts the ABI changes, so that the answer of one that a
// later change has overtaken is dropped.
var deploycontract_abijson = null;
var deploycontract_abiTurn = deploycontract_abiTurn || 0;

// ---- the form: one row per constructor input --------------------------------

// The ABI's first constructor entry, or null.
function deploycontract_constructor() {
    if (!Array.isArray(deploycontract_abijson)) return null;
    return deploycontract_abijson.find((e) => e && typeof e === 'object' && e.type === 'constructor') || null;
}

function deploycontract_inputs(entry) {
    return entry && Array.isArray(entry.inputs) ? entry.inputs : [];
}

function deploycontract_buildForm() {
    const table = contractpage_byId('deploycontract_paramterTable');
    const entry = deploycontract_constructor();
    const inputs = deploycontract_inputs(entry);
    inputs.forEach((param, n) => {
        contractpage_addRow(table, param, 'deploycontract_value' + n, 'deploycontract_value', false);
    });
    contractpage_show('deploycontract_parameter_div', inputs.length > 0, true);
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
    const select = contractpage_byId(id);
    if (!select) return;
    select.replaceChildren();
    if (withEmpty) select.appendChild(new Option('', ''));
    for (const name of names) select.appendChild(new Option(String(name), String(name)));
}

// The names of a file-list answer; a failure is shown and lists nothing.
function deploycontract_names(text) {
    const answer = contractpage_parse(text);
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
        contractpage_report(error);
    }
}

async function deploycontract_func_abichange() {
    const turn = ++deploycontract_abiTurn;
    contractpage_clearForm('deploycontract_paramterTable');
    contractpage_show('deploycontract_parameter_div', false, true);
    deploycontract_abijson = null;
    const name = contractpage_value('deploycontractabiFile');
    if (!name) return;
    try {
        const answer = contractpage_parse(await doLoadABI(name));
        if (turn !== deploycontract_abiTurn) return;
        const abi = await contractpage_abiOf(answer);
        if (!abi) return;
        deploycontract_abijson = abi;
        deploycontract_buildForm();
    } catch (error) {
        contractpage_report(error);
    }
}

// ---- estimate and deploy -------------------------------------------------------

async function deploycontract_fun_estimate() {
    try {
        const file = contractpage_value('binFile');
        if (!file) {
            await showMsg(29);
            return;
        }
        const { constructorText, paramText } = deploycontract_callTexts();
        const answer = contractpage_parse(await doDeployEstimate(getCurrentAccount(), file, constructorText, paramText));
        contractpage_showFee(answer, 'deploycontract_input_fee');
    } catch (error) {
        contractpage_report(error);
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
            text = await doDeployContract(getCurrentAccount(), contractpage_value('binFile'),
                contractpage_value('deploycontract_ass'), constructorText, paramText);
        } finally {
            gClearSecrets(['deploycontract_ass']);
        }
        // Nothing comes back when the sender is not one of the key store's accounts.
        if (!text) {
            await showMsg(27);
            return;
        }
        await contractpage_showSent(contractpage_parse(text));
    } catch (error) {
        contractpage_report(error);
    }
}
