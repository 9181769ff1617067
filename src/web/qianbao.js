// The wallet page: one row per account of the current chain, renaming, the
// way into the password change, and the balances loaded row by row.
// Account data reach the page only as field values, never as markup; the
// row-menu click texts carry element ids made here, never a name.

function qianbao_byId(id) {
    return document.getElementById(id);
}

function qianbao_field(id, width, readOnly, value) {
    const input = document.createElement('input');
    input.type = 'text';
    input.id = id;
    input.readOnly = readOnly;
    if (width) input.style.width = width;
    input.value = value;
    return input;
}

function qianbao_rowFieldIds(i) {
    return ['type' + i, 'address' + i, 'name' + i, 'balance' + i];
}

function qianbao_setHighlight(i, on) {
    for (const id of qianbao_rowFieldIds(i)) {
        const element = qianbao_byId(id);
        if (element) element.classList.toggle('highlight', on);
    }
}

function qianbao_showFunc(i) {
    qianbao_setHighlight(i, true);
    clearFunc();
    addFuncToMenu("changeName('address" + i + "','name" + i + "')", gGetRes('qianbao_changebutton'));
    addFuncToMenu("changePass('type" + i + "','address" + i + "','name" + i + "')", gGetRes('qianbao_changepass'));
    onFuncMenu('qianbao_button' + i);
}

function qianbao_hideFunc(event, i) {
    qianbao_setHighlight(i, false);
    onFuncOut(event);
}

function qianbao_addRow(table, i, account) {
    const row = table.insertRow(-1);
    const cells = [
        qianbao_field('type' + i, '50px', true, String(account.type ?? '')),
        // Read-only rather than disabled, so that the right-click copy works.
        qianbao_field('address' + i, '', true, String(account.address ?? '')),
        qianbao_field('name' + i, '200px', false, String(account.name ?? '')),
        qianbao_field('balance' + i, '200px', true, ''),
    ];
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'qianbao_button' + i;
    button.className = 'button1';
    button.style.width = '50px';
    button.textContent = '\u2193';
    button.onmouseenter = () => qianbao_showFunc(i);
    button.onmouseleave = (event) => qianbao_hideFunc(event, i);
    cells.push(button);
    for (const element of cells) row.insertCell(-1).appendChild(element);
}

// The row's menu button stays disabled while its rename runs, and the menu
// entry does nothing meanwhile.
async function changeName(addressId, nameId) {
    const row = addressId.slice('address'.length);
    await gOneCall('qianbao_button' + row, async () => {
        const address = qianbao_byId(addressId).value;
        const name = qianbao_byId(nameId).value;
        showResult(await doChangeAccountName(address, name));
    });
}

function changePass(typeId, addressId, nameId) {
    gParam = {
        type: qianbao_byId(typeId).value,
        address: qianbao_byId(addressId).value,
        name: qianbao_byId(nameId).value,
    };
    changePage('qianbao', 'changepass');
}

// One row after the other, each call waiting for the previous answer. Stops
// at the first failure, and as soon as this table is no longer shown.
async function qianbao_loadBalances(table) {
    for (let i = 1; i < table.rows.length; i++) {
        if (!table.isConnected || getCurrentPage() !== 'qianbao') return;
        const address = qianbao_byId('address' + (i - 1));
        const balance = qianbao_byId('balance' + (i - 1));
        if (!address || !balance) return;
        const answer = JSON.parse(await doGetBalance(address.value));
        if (!table.isConnected || getCurrentPage() !== 'qianbao') return;
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
            return;
        }
        balance.value = String(JSON.parse(answer.Msg).Balance ?? '');
    }
}

async function initPage() {
    await gLoadRes();
    const table = qianbao_byId('tableWallet');
    const selector = qianbao_byId('add');
    selector.replaceChildren();
    const text = await doGetAccounts();
    if (text) {
        const accounts = JSON.parse(text).accounts || [];
        accounts.forEach((account, i) => {
            qianbao_addRow(table, i, account);
            const address = String(account.address ?? '');
            selector.appendChild(new Option(address, address));
        });
    }
    const check = JSON.parse(await doCheckNode());
    if (check.Code === 0) {
        setTimeout(() => {
            qianbao_loadBalances(table).catch((error) => MYDIALOG.ShowDiv(String(error && error.message || error)));
        }, 500);
    }
}
