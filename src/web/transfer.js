// The transfer page: sends the current network's coin from the account chosen
// in the shell's selector. Address, name, balance and fee are filled in when
// the page opens and whenever the selector changes; what the user types goes
// to the native side exactly as entered. Everything shown is a field value,
// never markup.

// Counts the fills; the answers of a fill that a newer one (or leaving the
// page) has overtaken are dropped, so that a slow balance of the previous
// account never lands beside the new address. The script runs again on every
// visit; the count carries on across visits so that a fill started on an
// earlier visit is still recognised as overtaken.
var transfer_fillTurn = transfer_fillTurn || 0;

// What the wallet fills in (read-only) is shown whole; what the user types
// is only set.
function transfer_set(id, value) {
    const field = pagekit_byId(id);
    if (!field) return;
    const text = pagekit_text(value);
    if (field.readOnly) gShowWhole(field, text);
    else field.value = text;
}

function transfer_stillCurrent(turn) {
    return turn === transfer_fillTurn && getCurrentPage() === 'transfer'
        && pagekit_byId('transfer_input_selectedAdd') !== null;
}

// The account list's picture of `address`: a data URL of an SVG image made
// by the native side, or the empty text when there is none.
function transfer_qrOf(accountsText, address) {
    if (!accountsText) return '';
    const list = JSON.parse(accountsText).accounts;
    if (!Array.isArray(list)) return '';
    const row = list.find((account) => account && account.address === address);
    const qr = row ? row.qr : undefined;
    return typeof qr === 'string' && qr.startsWith('data:image/svg+xml,') ? qr : '';
}

// Only an image: the URL is set as the source of an <img>, which draws it
// and runs nothing in it.
function transfer_showQr(url) {
    const image = pagekit_byId('transfer_qr');
    if (!image) return;
    if (url) image.src = url;
    else image.removeAttribute('src');
    image.hidden = !url;
}

async function transfer_fillFee(turn) {
    const fee = await doGetFee();
    if (!transfer_stillCurrent(turn)) return;
    if (!fee) {
        await showMsg(22);
        return;
    }
    transfer_set('transfer_input_fee', fee);
}

async function transfer_fill() {
    const turn = ++transfer_fillTurn;
    if (!transfer_stillCurrent(turn)) return;
    const address = getCurrentAccount();
    transfer_set('transfer_input_selectedAdd', address);
    // Whatever belonged to the previous account goes first: a balance that
    // cannot be read leaves balance and fee empty.
    for (const id of ['transfer_input_name', 'transfer_input_balance', 'transfer_input_fee']) transfer_set(id, '');
    gShowChainId('');
    transfer_showQr('');
    // No account in the selector: nothing to look up (an empty address would
    // be read as the zero address and show its balance).
    if (!address) return;

    // The QR code needs no node: it is there for receiving even offline.
    const qr = transfer_qrOf(await doGetAccounts(), address);
    if (!transfer_stillCurrent(turn)) return;
    transfer_showQr(qr);

    const name = await doGetAccountName(address);
    if (!transfer_stillCurrent(turn)) return;
    gShowOutsideText(pagekit_byId('transfer_input_name'), name);
    gShowWhole(pagekit_byId('transfer_input_name'));

    const answer = pagekit_parse(await doGetBalance(address));
    if (!transfer_stillCurrent(turn)) return;
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const record = JSON.parse(answer.Msg);
    transfer_set('transfer_input_balance', record.Balance);
    // The chain the node serves, shown beside the network (the Ethereum
    // family answers it with the balance; Solana does not).
    gShowChainId(record.ChainId);
    await transfer_fillFee(turn);
}

async function transfer_refresh() {
    try {
        await transfer_fill();
    } catch (error) {
        await gShowFailure(error);
    }
}

// Run by the shell whenever the account selector changes on this page.
async function accountChange() {
    await transfer_refresh();
}

// The recipient field offers the address book's contacts (their names
// shown as text from outside) and nothing else: an address met in the
// activity is never offered, for a lookalike planted there is the attack.
async function transfer_offerContacts() {
    const answer = pagekit_parse(await doGetContacts());
    const list = pagekit_byId('transfer_contacts');
    if (!list || answer.Code !== 0) return;
    const contacts = JSON.parse(answer.Msg);
    if (!Array.isArray(contacts)) return;
    list.replaceChildren();
    for (const contact of contacts) {
        if (!contact || typeof contact.address !== 'string' || typeof contact.name !== 'string') continue;
        const option = document.createElement('option');
        option.value = contact.address;
        option.label = gVisibleText(contact.name);
        list.appendChild(option);
    }
}

async function initPage() {
    await gLoadRes();
    try {
        await transfer_offerContacts();
    } catch (error) {
        await gShowFailure(error);
    }
    // This page's own function: by the time the delay is over another page's
    // script may have replaced the shell's hooks.
    setTimeout(() => { transfer_refresh(); }, 100);
}

// One send at a time: the button stays disabled until the answer is shown,
// so a double click cannot send the same payment twice. What is sent is the
// transaction the confirmation showed: the password is asked there, beside
// what it signs.
async function ontransfer() {
    await gOneCall('transfer_transfer', transfer_send);
}

async function transfer_send() {
    const answer = await sendconfirm_run('doTransfer', [pagekit_value('transfer_input_selectedAdd'),
        pagekit_value('transfer_input_toAddress'), pagekit_value('transfer_input_amount')]);
    // Cancelled, or the preview refused (the dialog says why).
    if (answer === null) return;
    // The native side answers nothing when the sender is not one of the
    // key store's accounts.
    if (!answer) await showMsg(27);
    else MYDIALOG.ShowDiv(pagekit_parse(answer).Msg);
}
