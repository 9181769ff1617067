// The wallet page: one row per account of the current chain, renaming, the
// way into the password change, and the balances loaded row by row.
// Account data reach the page only as field values, never as markup; the
// row-menu click texts carry element ids made here, never a name. A name is
// shown the shell's way for text from outside (direction controls as marks)
// and handed on as it is stored unless it was typed over.

// The fields of row `i`, which its menu button marks.
function qianbao_rowFieldIds(i) {
    return ['type' + i, 'address' + i, 'name' + i, 'balance' + i];
}

function qianbao_addRow(table, i, account) {
    const button = pagekit_rowMenuButton('qianbao_button' + i, qianbao_rowFieldIds(i), () => [
        ["changeName('address" + i + "','name" + i + "')", gGetRes('qianbao_changebutton')],
        ["changePass('type" + i + "','address" + i + "','name" + i + "')", gGetRes('qianbao_changepass')],
    ]);
    const cells = [
        pagekit_field('type' + i, { width: '50px', readOnly: true, value: account.type }),
        // Read-only rather than disabled, so that the right-click copy works.
        pagekit_field('address' + i, { readOnly: true, value: account.address }),
        pagekit_field('name' + i, { width: '200px' }),
        pagekit_field('balance' + i, { width: '200px', readOnly: true }),
        button,
    ];
    gShowOutsideText(cells[2], pagekit_text(account.name));
    const row = pagekit_appendRow(table, cells);
    row.cells[1].style.whiteSpace = 'nowrap';
    row.cells[1].appendChild(qianbao_copyButton(i));
    gShowWhole(cells[1]);
}

// The copy button beside each address: puts exactly the address on the
// clipboard, then shows a tick for a moment.
function qianbao_copyButton(i) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'qianbao_copy' + i;
    button.dataset.icon = 'copy';
    button.appendChild(qianbao_icon('copy'));
    Object.assign(button.style, {
        width: '30px', height: '29px', marginLeft: '4px', padding: '0', verticalAlign: 'bottom', cursor: 'pointer',
    });
    gGetMainRes('main_copy').then((label) => {
        button.title = label || 'Copy';
        button.setAttribute('aria-label', button.title);
    }, () => {});
    button.onclick = () => qianbao_copyAddress(i);
    return button;
}

// Drawn, not a font glyph, so that it shows whatever fonts are installed:
// two overlapping sheets for "copy", a tick for "copied".
function qianbao_icon(kind) {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('viewBox', '0 0 16 16');
    svg.setAttribute('width', '16');
    svg.setAttribute('height', '16');
    svg.setAttribute('aria-hidden', 'true');
    const shapes = kind === 'copy'
        ? [['rect', { x: '5.5', y: '5.5', width: '8', height: '9', rx: '1' }],
            ['path', { d: 'M3.5 11V2.5a1 1 0 0 1 1-1H11' }]]
        : [['path', { d: 'M2.5 8.5l3.5 3.5 7.5-8' }]];
    for (const [tag, attributes] of shapes) {
        const shape = document.createElementNS(ns, tag);
        for (const [name, value] of Object.entries(attributes)) shape.setAttribute(name, value);
        shape.setAttribute('fill', 'none');
        shape.setAttribute('stroke', 'currentColor');
        shape.setAttribute('stroke-width', '1.5');
        svg.appendChild(shape);
    }
    return svg;
}

function qianbao_setIcon(button, kind) {
    button.dataset.icon = kind;
    button.replaceChildren(qianbao_icon(kind));
}

async function qianbao_copyAddress(i) {
    const field = pagekit_byId('address' + i);
    const button = pagekit_byId('qianbao_copy' + i);
    if (!field || !button || !field.value) return;
    const copied = await qianbao_writeClipboard(field);
    if (!copied) return;
    qianbao_setIcon(button, 'copied');
    setTimeout(() => qianbao_setIcon(button, 'copy'), 1500);
}

// The engine's clipboard interface, or, where it is missing or refuses, the
// engine's copy command on the address field's whole text. Answers whether
// the text went out.
async function qianbao_writeClipboard(field) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
        try {
            await navigator.clipboard.writeText(field.value);
            return true;
        } catch (error) {
            // fall through to the copy command
        }
    }
    const focused = document.activeElement;
    field.focus();
    field.select();
    const copied = document.execCommand('copy');
    field.setSelectionRange(0, 0);
    if (focused && focused !== field && typeof focused.focus === 'function') focused.focus();
    else field.blur();
    return copied;
}

// The row's menu button stays disabled while its rename runs, and the menu
// entry does nothing meanwhile.
async function changeName(addressId, nameId) {
    const row = addressId.slice('address'.length);
    await gOneCall('qianbao_button' + row, async () => {
        const address = pagekit_byId(addressId).value;
        const name = gOutsideTextOf(pagekit_byId(nameId));
        showResult(await doChangeAccountName(address, name));
    });
}

// The password change page, handed the row's account.
function changePass(typeId, addressId, nameId) {
    changePage('qianbao', 'changepass', {
        type: pagekit_value(typeId),
        address: pagekit_value(addressId),
        name: gOutsideTextOf(pagekit_byId(nameId)),
    });
}

// One row after the other, each call waiting for the previous answer. Stops
// at the first failure, and as soon as this table is no longer shown.
async function qianbao_loadBalances(table) {
    for (let i = 1; i < table.rows.length; i++) {
        if (!table.isConnected || getCurrentPage() !== 'qianbao') return;
        const address = pagekit_byId('address' + (i - 1));
        const balance = pagekit_byId('balance' + (i - 1));
        if (!address || !balance) return;
        const answer = JSON.parse(await doGetBalance(address.value));
        if (!table.isConnected || getCurrentPage() !== 'qianbao') return;
        if (answer.Code !== 0) {
            MYDIALOG.ShowDiv(answer.Msg);
            return;
        }
        gShowWhole(balance, String(JSON.parse(answer.Msg).Balance ?? ''));
    }
}

// No account on this chain yet: the welcome says what to do first, and
// carries the node check's message when it failed (the shell shows no
// dialog for it then). Its buttons open the pages its steps name.
async function qianbao_showWelcome(table, check) {
    const buttons = {
        qianbao_welcome_new: 'main_newaccount',
        qianbao_welcome_import: 'main_importaccount',
        qianbao_welcome_config: 'main_config',
    };
    const labels = {};
    for (const [id, label] of Object.entries(buttons)) labels[id] = await gGetMainRes(label);
    // The user may have gone on to another page (or switched the network)
    // while the wallet asked: this page's block is gone, nothing to fill.
    if (!table.isConnected) return;
    table.hidden = true;
    const message = pagekit_byId('qianbao_welcome_check');
    message.textContent = check.Code === 0 ? '' : String(check.Msg ?? '');
    message.hidden = check.Code === 0;
    for (const [id, text] of Object.entries(labels)) pagekit_byId(id).textContent = text;
    pagekit_byId('qianbao_welcome_box').hidden = false;
}

// "Add account from phrase": the next index of the stored phrase on the
// chain shown, under the password typed here (emptied whatever the answer);
// the list is read again when an account was made.
async function qianbaoAddFromPhrase() {
    await gOneCall('qianbao_phrase_add', async () => {
        let answer;
        try {
            answer = pagekit_parse(await doDeriveAccount(pagekit_onSolana() ? 'sol' : 'eth',
                pagekit_value('qianbao_phrase_pass'), pagekit_value('qianbao_phrase_name')));
        } finally {
            gClearSecrets(['qianbao_phrase_pass']);
        }
        showResult(JSON.stringify(answer));
        if (answer.Code === 0 && getCurrentPage() === 'qianbao') {
            pagekit_byId('qianbao_phrase_name').value = '';
            await qianbao_reload();
        }
    });
}

// The rows again, as the page shows them when it opens.
async function qianbao_reload() {
    const table = pagekit_byId('tableWallet');
    if (!table) return;
    while (table.rows.length > 1) table.deleteRow(-1);
    await qianbao_fill(table);
}

function qianbao_phraseLabels() {
    const placeholders = { qianbao_phrase_name: 'qianbao_phrase_name', qianbao_phrase_pass: 'qianbao_phrase_pass' };
    for (const [id, key] of Object.entries(placeholders)) {
        const field = pagekit_byId(id);
        if (field) field.placeholder = gGetRes(key) || '';
    }
}

async function initPage() {
    // Taken before the first call: the user may leave while the wallet asks,
    // and this page's elements go with its block (see qianbao_showWelcome).
    const table = pagekit_byId('tableWallet');
    await gLoadRes();
    qianbao_phraseLabels();
    await qianbao_fill(table);
}

async function qianbao_fill(table) {
    const selector = pagekit_byId('add');
    selector.replaceChildren();
    const text = await doGetAccounts();
    const accounts = text ? JSON.parse(text).accounts || [] : [];
    accounts.forEach((account, i) => {
        qianbao_addRow(table, i, account);
        selector.appendChild(gAccountOption(account));
    });
    gShowAccountTitle();
    const check = JSON.parse(await doCheckNode());
    if (accounts.length === 0) {
        await qianbao_showWelcome(table, check);
        return;
    }
    if (check.Code === 0) {
        setTimeout(() => {
            qianbao_loadBalances(table).catch(gShowFailure);
        }, 500);
    }
}
