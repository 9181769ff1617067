// The confirmation of a send. A sending page hands the send's name and its
// arguments (the password left out) to sendconfirm_run: the native side
// builds the exact transaction and answers what it holds; the user sees that
// here and signs it with the password typed here, or cancels. What is shown
// is what is signed: Confirm sends the previewed id, never the page's fields
// again.
//
// Everything in a preview record came from outside (the node's answers, a
// token's own name): it reaches the dialog as text only (gShowOutsideText),
// never as markup. The shell runs this script once, before the first page;
// its style sheet is in force on every page.

// The English texts, for a label the main table lacks.
var SENDCONFIRM_FALLBACK = {
    main_confirm_title: 'Confirm the transaction',
    main_confirm_network: 'Network',
    main_confirm_chainid: 'Chain ID',
    main_confirm_from: 'From',
    main_confirm_to: 'To',
    main_confirm_newcontract: 'A new contract (deployment)',
    main_confirm_value: 'Amount',
    main_confirm_token: 'Token',
    main_confirm_decimals: 'Decimals',
    main_confirm_tokenamount: 'Token amount',
    main_confirm_baseunits: 'base units',
    main_confirm_call: 'Function',
    main_confirm_args: 'Arguments',
    main_confirm_data: 'Data',
    main_confirm_bytes: 'bytes',
    main_confirm_nonce: 'Nonce',
    main_confirm_gas: 'Gas limit',
    main_confirm_maxfeepergas: 'Max fee per gas',
    main_confirm_tip: 'Priority fee per gas',
    main_confirm_maxfee: 'Maximum fee',
    main_confirm_total: 'Total (amount + maximum fee)',
    main_confirm_feepayer: 'Fee payer',
    main_confirm_fee: 'Fee',
    main_confirm_unknown: 'unknown: the node did not say',
    main_confirm_instruction: 'Instruction',
    main_confirm_program: 'Program',
    main_confirm_kind: 'Kind',
    main_confirm_accounts: 'Accounts',
    main_confirm_signer: 'signer',
    main_confirm_writable: 'writable',
    main_confirm_mint: 'Mint',
    main_confirm_tokenaccount: 'Receiving token account',
    main_confirm_associated: 'the receiver\'s associated token account',
    main_confirm_notassociated: 'NOT the receiver\'s associated token account',
    main_confirm_blockhash: 'Recent block hash',
    main_confirm_warnings: 'Warnings',
    main_confirm_simulation: 'Simulation',
    main_confirm_sim_ok: 'succeeds',
    main_confirm_sim_failed: 'fails',
    main_confirm_sim_none: 'not available',
    main_confirm_password: 'Password',
    main_confirm_send: 'Confirm',
    main_confirm_cancel: 'Cancel',
};

// The coin of each network, named beside amounts.
var SENDCONFIRM_COINS = { Ethereum: 'ETH', Polygon: 'POL', Pharos: 'PHRS', Solana: 'SOL' };

// The key store's words for a password that does not open the key: the one
// failure after which the same preview is still good to sign.
var SENDCONFIRM_WRONG_PASSWORD = 'could not decrypt key with given password';

// The dialog while it is open: { id, resolve, sending }; null when closed.
var sendconfirm_open = null;

// ---- numbers ------------------------------------------------------------------

function sendconfirm_isCount(text) {
    return typeof text === 'string' && /^[0-9]{1,100}$/.test(text);
}

// "1.5 ETH (1500000000000000000 wei)"; the text as it came when it is not a count.
function sendconfirm_amount(base, decimals, unit, baseUnit) {
    const whole = pagekit_units(base, decimals);
    if (whole === null) return pagekit_text(base);
    return (unit ? whole + ' ' + unit : whole) + ' (' + pagekit_text(base) + ' ' + baseUnit + ')';
}

// ---- texts ----------------------------------------------------------------------

// An address whole, in groups of four characters ("0x" stays with the
// first group), so that it can be compared group by group.
function sendconfirm_grouped(address) {
    const text = pagekit_text(address);
    const prefix = /^0x/i.test(text) ? text.slice(0, 2) : '';
    const characters = Array.from(text.slice(prefix.length));
    const groups = [];
    for (let i = 0; i < characters.length; i += 4) groups.push(characters.slice(i, i + 4).join(''));
    return prefix + groups.join(' ');
}

// The main labels in the language of this moment, asked afresh: the
// warnings come in the language the native side speaks now, and the
// setting may have changed since the shell loaded its own labels.
async function sendconfirm_labels() {
    let table = {};
    try {
        const text = await doGetRes('main');
        if (text) table = JSON.parse(text) || {};
    } catch (error) {
        table = {};
    }
    const labels = {};
    for (const [key, fallback] of Object.entries(SENDCONFIRM_FALLBACK)) {
        labels[key] = typeof table[key] === 'string' && table[key] ? table[key] : fallback;
    }
    return labels;
}

// ---- the dialog's elements ---------------------------------------------------------

function sendconfirm_element(tag, id, className) {
    const element = document.createElement(tag);
    if (id) element.id = id;
    if (className) element.className = className;
    return element;
}

// Made once, outside the pages' blocks: a network change, which drops every
// page, leaves it alone.
function sendconfirm_elements() {
    const existing = pagekit_byId('sendconfirm_box');
    if (existing) return existing;
    const fade = sendconfirm_element('div', 'sendconfirm_fade');
    const box = sendconfirm_element('div', 'sendconfirm_box');
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', 'sendconfirm_title');
    fade.hidden = true;
    box.hidden = true;

    const pass = sendconfirm_element('input', 'sendconfirm_pass');
    pass.type = 'password';
    pass.autocomplete = 'off';
    const passLabel = sendconfirm_element('label', 'sendconfirm_passlabel');
    passLabel.htmlFor = 'sendconfirm_pass';
    const passRow = sendconfirm_element('div', 'sendconfirm_passrow');
    passRow.append(passLabel, pass);

    const confirm = pagekit_button('', '', sendconfirm_onConfirm);
    confirm.id = 'sendconfirm_confirm';
    const cancel = pagekit_button('', '', () => { sendconfirm_cancel(); });
    cancel.id = 'sendconfirm_cancel';
    const buttons = sendconfirm_element('div', 'sendconfirm_buttons');
    buttons.append(confirm, cancel);

    const failure = sendconfirm_element('div', 'sendconfirm_failure');
    failure.setAttribute('role', 'alert');
    failure.hidden = true;
    box.append(sendconfirm_element('h2', 'sendconfirm_title'), sendconfirm_element('table', 'sendconfirm_table'),
        failure, passRow, buttons);
    document.addEventListener('keydown', sendconfirm_onKey);
    document.addEventListener('focusin', sendconfirm_onFocus);
    box.tabIndex = -1;
    document.body.append(fade, box);
    return box;
}

// Escape cancels wherever the focus is; Enter in the password field confirms.
function sendconfirm_onKey(event) {
    if (!sendconfirm_open) return;
    if (event.key === 'Escape') {
        event.preventDefault();
        sendconfirm_cancel();
    } else if (event.key === 'Enter' && event.target && event.target.id === 'sendconfirm_pass') {
        event.preventDefault();
        sendconfirm_onConfirm();
    }
}

// While it is open the dialog keeps the focus: keys never reach the page
// under it (a Tab from the dialog's last button comes back to the password).
function sendconfirm_onFocus(event) {
    const box = pagekit_byId('sendconfirm_box');
    if (!sendconfirm_open || !box || box.contains(event.target)) return;
    const field = pagekit_byId('sendconfirm_pass');
    if (field && !field.disabled) field.focus();
    else box.focus();
}

// A failure before anything was sent (the catalogue could not be read)
// ends the confirmation with nothing sent, shown like any failed call.
function sendconfirm_onConfirm() {
    sendconfirm_confirm().catch((error) => {
        if (sendconfirm_open && !sendconfirm_open.sending) sendconfirm_close(null);
        gShowFailure(error);
    });
}

// One row: a label and its value, `value` a text or a list of lines, all
// of it outside text. `warning` shows the value in red.
function sendconfirm_row(table, label, value, warning) {
    const row = table.insertRow(-1);
    const head = sendconfirm_element('th');
    head.textContent = label;
    const cell = sendconfirm_element('td');
    gShowOutsideText(cell, Array.isArray(value) ? value.join('\n') : value);
    if (warning) cell.classList.add('sendconfirm_warning');
    row.append(head, cell);
    return cell;
}

function sendconfirm_section(table, title) {
    const row = table.insertRow(-1);
    row.className = 'sendconfirm_section';
    const head = sendconfirm_element('th');
    head.colSpan = 2;
    head.textContent = title;
    row.append(head);
}

// ---- what a record shows ---------------------------------------------------------------

function sendconfirm_warningsRow(table, labels, warnings) {
    if (!Array.isArray(warnings) || warnings.length === 0) return;
    const row = table.insertRow(-1);
    const head = sendconfirm_element('th');
    head.textContent = labels.main_confirm_warnings;
    const cell = sendconfirm_element('td');
    for (const warning of warnings) {
        const line = sendconfirm_element('div', '', 'sendconfirm_warning');
        line.dataset.code = pagekit_text(warning && warning.code);
        gShowOutsideText(line, warning && warning.text);
        cell.append(line);
    }
    row.append(head, cell);
}

function sendconfirm_simulationRow(table, labels, simulation) {
    const ok = simulation ? simulation.ok : null;
    const detail = pagekit_text(simulation && simulation.detail);
    const verdict = ok === true ? labels.main_confirm_sim_ok
        : ok === false ? labels.main_confirm_sim_failed : labels.main_confirm_sim_none;
    const cell = sendconfirm_row(table, labels.main_confirm_simulation, detail ? [verdict, detail] : verdict, ok === false);
    cell.id = 'sendconfirm_simulation';
}

// The sum of two counts as a count; null unless both are counts.
function sendconfirm_sum(a, b) {
    if (!sendconfirm_isCount(a) || !sendconfirm_isCount(b)) return null;
    return (BigInt(a) + BigInt(b)).toString();
}

function sendconfirm_product(a, b) {
    if (!sendconfirm_isCount(a) || !sendconfirm_isCount(b)) return null;
    return (BigInt(a) * BigInt(b)).toString();
}

function sendconfirm_tokenRows(table, labels, record) {
    const token = record.token;
    if (!token || typeof token !== 'object') return;
    const symbol = pagekit_text(token.symbol);
    const decimals = pagekit_text(token.decimals);
    sendconfirm_row(table, labels.main_confirm_token, [symbol, sendconfirm_grouped(token.address)]);
    sendconfirm_row(table, labels.main_confirm_decimals, decimals);
    // The base units are the call's own: its second argument.
    const args = record.call && Array.isArray(record.call.args) ? record.call.args : [];
    const base = pagekit_text(args[1]);
    const amount = pagekit_text(token.amount) + (symbol ? ' ' + symbol : '');
    sendconfirm_row(table, labels.main_confirm_tokenamount,
        base ? amount + ' (' + base + ' ' + labels.main_confirm_baseunits + ')' : amount);
}

function sendconfirm_callRows(table, labels, record) {
    const call = record.call;
    if (call && typeof call === 'object') {
        sendconfirm_row(table, labels.main_confirm_call, pagekit_text(call.function));
        const args = Array.isArray(call.args) ? call.args.map(pagekit_text) : [];
        if (args.length > 0) sendconfirm_row(table, labels.main_confirm_args, args);
        return;
    }
    const data = pagekit_text(record.data);
    if (data && data !== '0x') {
        const bytes = Math.floor((data.length - 2) / 2);
        sendconfirm_row(table, labels.main_confirm_data, bytes + ' ' + labels.main_confirm_bytes);
    }
}

function sendconfirm_ethereumRows(table, labels, record) {
    const coin = SENDCONFIRM_COINS[record.network] || '';
    const wei = (count) => sendconfirm_amount(count, 18, coin, 'wei');
    const gwei = (count) => (sendconfirm_isCount(count) ? count + ' wei (' + pagekit_units(count, 9) + ' gwei)' : pagekit_text(count));
    sendconfirm_row(table, labels.main_confirm_network, pagekit_text(record.network));
    sendconfirm_row(table, labels.main_confirm_chainid, pagekit_text(record.chainId));
    sendconfirm_row(table, labels.main_confirm_from, sendconfirm_grouped(record.from)).id = 'sendconfirm_from';
    const to = record.to === null || record.to === undefined ? labels.main_confirm_newcontract : sendconfirm_grouped(record.to);
    sendconfirm_row(table, labels.main_confirm_to, to).id = 'sendconfirm_to';
    sendconfirm_row(table, labels.main_confirm_value, wei(record.value)).id = 'sendconfirm_value';
    sendconfirm_tokenRows(table, labels, record);
    sendconfirm_callRows(table, labels, record);
    sendconfirm_row(table, labels.main_confirm_nonce, pagekit_text(record.nonce)).id = 'sendconfirm_nonce';
    sendconfirm_row(table, labels.main_confirm_gas, pagekit_text(record.gas)).id = 'sendconfirm_gas';
    sendconfirm_row(table, labels.main_confirm_maxfeepergas, gwei(record.maxFeePerGas)).id = 'sendconfirm_maxfeepergas';
    sendconfirm_row(table, labels.main_confirm_tip, gwei(record.maxPriorityFeePerGas)).id = 'sendconfirm_tip';
    sendconfirm_row(table, labels.main_confirm_maxfee, pagekit_text(record.maxFee) + (coin ? ' ' + coin : ''));
    const total = sendconfirm_sum(record.value, sendconfirm_product(record.gas, record.maxFeePerGas));
    if (total !== null) sendconfirm_row(table, labels.main_confirm_total, wei(total)).id = 'sendconfirm_total';
}

function sendconfirm_lamports(count) {
    return sendconfirm_amount(count, 9, 'SOL', 'lamports');
}

function sendconfirm_accountLines(labels, accounts) {
    if (!Array.isArray(accounts)) return [];
    return accounts.map((account) => {
        const roles = [];
        if (account && account.signer === true) roles.push(labels.main_confirm_signer);
        if (account && account.writable === true) roles.push(labels.main_confirm_writable);
        const address = sendconfirm_grouped(account && account.address);
        return roles.length ? address + '  (' + roles.join(', ') + ')' : address;
    });
}

// A token amount in base units, and in whole tokens when the mint's
// decimals are known.
function sendconfirm_tokenUnits(labels, amount, decimals) {
    const base = pagekit_text(amount) + ' ' + labels.main_confirm_baseunits;
    const whole = decimals === null ? null : pagekit_units(pagekit_text(amount), decimals);
    return whole === null ? base : whole + ' (' + base + '; ' + labels.main_confirm_decimals + ' ' + decimals + ')';
}

function sendconfirm_instructionRows(table, labels, step, index, decimals) {
    sendconfirm_section(table, labels.main_confirm_instruction + ' ' + (index + 1));
    sendconfirm_row(table, labels.main_confirm_program, [pagekit_text(step.program), pagekit_text(step.programId)]);
    sendconfirm_row(table, labels.main_confirm_kind, pagekit_text(step.kind));
    sendconfirm_row(table, labels.main_confirm_accounts, sendconfirm_accountLines(labels, step.accounts));
    const mint = step.mint === undefined ? null : pagekit_text(step.mint);
    if (step.amount !== undefined) {
        const amount = mint === null ? sendconfirm_lamports(step.amount)
            : sendconfirm_tokenUnits(labels, step.amount, decimals[mint] ?? null);
        sendconfirm_row(table, labels.main_confirm_value, amount).id = 'sendconfirm_amount' + index;
    }
    if (mint !== null) sendconfirm_row(table, labels.main_confirm_mint, sendconfirm_grouped(mint));
    if (step.tokenAccount !== undefined) {
        const associated = step.associated === true;
        sendconfirm_row(table, labels.main_confirm_tokenaccount, [sendconfirm_grouped(step.tokenAccount),
            associated ? labels.main_confirm_associated : labels.main_confirm_notassociated], !associated);
    }
}

function sendconfirm_solanaRows(table, labels, record, decimals) {
    sendconfirm_row(table, labels.main_confirm_network, pagekit_text(record.network));
    sendconfirm_row(table, labels.main_confirm_from, sendconfirm_grouped(record.from)).id = 'sendconfirm_from';
    sendconfirm_row(table, labels.main_confirm_feepayer, sendconfirm_grouped(record.feePayer));
    const steps = Array.isArray(record.instructions) ? record.instructions : [];
    steps.forEach((step, index) => {
        if (step && typeof step === 'object') sendconfirm_instructionRows(table, labels, step, index, decimals);
    });
    sendconfirm_section(table, '');
    const fee = sendconfirm_isCount(record.fee) ? sendconfirm_lamports(record.fee) : labels.main_confirm_unknown;
    sendconfirm_row(table, labels.main_confirm_fee, fee).id = 'sendconfirm_fee';
    // Lamports leaving the payer: a coin transfer's amount and the fee.
    const coinSteps = steps.filter((step) => step && step.mint === undefined && step.kind === 'transfer');
    if (coinSteps.length === 1 && sendconfirm_isCount(record.fee)) {
        const total = sendconfirm_sum(pagekit_text(coinSteps[0].amount), record.fee);
        if (total !== null) sendconfirm_row(table, labels.main_confirm_total, sendconfirm_lamports(total)).id = 'sendconfirm_total';
    }
    sendconfirm_row(table, labels.main_confirm_blockhash, pagekit_text(record.recentBlockhash));
}

// The decimals of each mint a Solana record moves tokens of, read from the
// mint ("mintInfo": program, mint authority, supply, decimals, ...); a
// mint that cannot be read is left out, and its amount shown in base units.
async function sendconfirm_mintDecimals(record) {
    const decimals = {};
    const steps = Array.isArray(record.instructions) ? record.instructions : [];
    for (const step of steps) {
        if (!step || step.mint === undefined || step.amount === undefined) continue;
        const mint = pagekit_text(step.mint);
        if (mint in decimals) continue;
        decimals[mint] = null;
        try {
            const answer = pagekit_parse(await doReadContract(pagekit_text(record.from), mint, 'SPL', 'mintInfo', '[]'));
            const info = answer.Code === 0 ? JSON.parse(answer.Msg) : null;
            const text = Array.isArray(info) ? info[3] : undefined;
            if (typeof text === 'string' && /^[0-9]{1,3}$/.test(text) && Number(text) <= 255) decimals[mint] = Number(text);
        } catch (error) {
            // base units only
        }
    }
    return decimals;
}

// ---- open, confirm, cancel -------------------------------------------------------------

function sendconfirm_showFailure(hint, text) {
    const failure = pagekit_byId('sendconfirm_failure');
    if (!failure) return;
    const message = sendconfirm_element('div');
    gShowOutsideText(message, text);
    failure.replaceChildren();
    if (hint) {
        const sentence = sendconfirm_element('div');
        sentence.textContent = hint;
        failure.append(sentence);
    }
    failure.append(message);
    failure.hidden = false;
}

function sendconfirm_clearFailure() {
    const failure = pagekit_byId('sendconfirm_failure');
    if (!failure) return;
    failure.replaceChildren();
    failure.hidden = true;
}

function sendconfirm_setSending(sending) {
    for (const id of ['sendconfirm_confirm', 'sendconfirm_cancel', 'sendconfirm_pass']) {
        const element = pagekit_byId(id);
        if (element) element.disabled = sending;
    }
}

function sendconfirm_fill(record, labels, decimals) {
    const box = sendconfirm_elements();
    pagekit_byId('sendconfirm_title').textContent = labels.main_confirm_title;
    pagekit_byId('sendconfirm_passlabel').textContent = labels.main_confirm_password;
    pagekit_byId('sendconfirm_confirm').textContent = labels.main_confirm_send;
    pagekit_byId('sendconfirm_cancel').textContent = labels.main_confirm_cancel;
    const table = pagekit_byId('sendconfirm_table');
    table.replaceChildren();
    if (record.network === 'Solana') sendconfirm_solanaRows(table, labels, record, decimals);
    else sendconfirm_ethereumRows(table, labels, record);
    sendconfirm_warningsRow(table, labels, record.warnings);
    sendconfirm_simulationRow(table, labels, record.simulation);
    sendconfirm_clearFailure();
    pagekit_byId('sendconfirm_pass').value = '';
    sendconfirm_setSending(false);
    return box;
}

function sendconfirm_close(result) {
    const open = sendconfirm_open;
    sendconfirm_open = null;
    const box = pagekit_byId('sendconfirm_box');
    if (box) {
        box.hidden = true;
        pagekit_byId('sendconfirm_fade').hidden = true;
        pagekit_byId('sendconfirm_pass').value = '';
        pagekit_byId('sendconfirm_table').replaceChildren();
        sendconfirm_clearFailure();
        sendconfirm_setSending(false);
    }
    if (open) open.resolve(result);
}

function sendconfirm_cancel() {
    if (sendconfirm_open && !sendconfirm_open.sending) sendconfirm_close(null);
}

// Closes a confirmation nothing has been sent from (a network change makes
// its preview useless); one whose send is under way stays for its answer.
function sendconfirm_dismiss() {
    sendconfirm_cancel();
}

// The password is taken out of its field before anything else, so the
// field is empty on every path. A wrong password keeps the dialog, and the
// preview, for another try; any other answer closes it and goes to the page.
async function sendconfirm_confirm() {
    const open = sendconfirm_open;
    if (!open || open.sending) return;
    const field = pagekit_byId('sendconfirm_pass');
    const pass = field.value;
    field.value = '';
    sendconfirm_clearFailure();
    if (!pass) {
        sendconfirm_showFailure('', await doGetMsg('33'));
        field.focus();
        return;
    }
    open.sending = true;
    sendconfirm_setSending(true);
    let text;
    try {
        text = await doSendPreviewed(open.id, pass);
    } catch (error) {
        open.sending = false;
        sendconfirm_setSending(false);
        const failed = await doGetMsg('1').catch(() => '');
        const reason = error instanceof Error ? error.message : String(error);
        sendconfirm_showFailure('', failed ? failed + ':' + reason : reason);
        return;
    }
    const answer = pagekit_parse(text);
    if (text && answer.Code !== 0 && pagekit_text(answer.Msg).includes(SENDCONFIRM_WRONG_PASSWORD)) {
        open.sending = false;
        sendconfirm_setSending(false);
        sendconfirm_showFailure(await gFailureHint(answer.Code, answer.Msg), answer.Msg);
        field.focus();
        return;
    }
    sendconfirm_close(text);
}

// The record of a preview answer, or null once the message dialog shows
// why there is none (the answer's failure, or code 27 for an account that
// is not the key store's: the native side answers nothing then).
async function sendconfirm_record(text) {
    if (!text) {
        await showMsg(27);
        return null;
    }
    const answer = pagekit_parse(text);
    if (answer.Code !== 0) {
        showResult(text);
        return null;
    }
    let record = null;
    try {
        record = JSON.parse(answer.Msg);
    } catch (error) {
        record = null;
    }
    if (!record || typeof record !== 'object' || typeof record.id !== 'string' || record.id === '') {
        await gShowFailure(new Error('the preview answer is not a transaction record'));
        return null;
    }
    return record;
}

// The arguments as a JSON list of texts, each exactly as typed. Unlike
// JSON.stringify, half of a surrogate pair (a text cut inside an emoji) is
// left as it is, not escaped into a valid-looking "\\udXXX": no UTF-8 text
// holds it, so the native side refuses the call, as it refuses any call
// carrying such a text, and says where it broke.
function sendconfirm_argumentsText(texts) {
    const quoted = texts.map((text) => '"' + text.replace(/[\\"\u0000-\u001f]/g, (c) => {
        if (c === '\\' || c === '"') return '\\' + c;
        return '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0');
    }) + '"');
    return '[' + quoted.join(',') + ']';
}

// Previews `name` ("doTransfer" | "doInvokeContract" | "doDeployContract")
// with `args` (its arguments as texts, the password left out, in their
// order), shows the confirmation and resolves with the text doSendPreviewed
// answered after Confirm, or null after Cancel or a refused preview (whose
// failure the message dialog shows by then).
async function sendconfirm_run(name, args) {
    if (sendconfirm_open) return null;
    try {
        const texts = Array.isArray(args) ? args.map(pagekit_text) : [];
        const record = await sendconfirm_record(await doPreviewSend(pagekit_text(name), sendconfirm_argumentsText(texts)));
        if (!record) return null;
        const labels = await sendconfirm_labels();
        const decimals = record.network === 'Solana' ? await sendconfirm_mintDecimals(record) : {};
        if (sendconfirm_open) return null;
        const box = sendconfirm_fill(record, labels, decimals);
        const answered = new Promise((resolve) => {
            sendconfirm_open = { id: record.id, resolve, sending: false };
        });
        pagekit_byId('sendconfirm_fade').hidden = false;
        box.hidden = false;
        box.scrollTop = 0;
        pagekit_byId('sendconfirm_pass').focus();
        return await answered;
    } catch (error) {
        sendconfirm_close(null);
        await gShowFailure(error);
        return null;
    }
}
