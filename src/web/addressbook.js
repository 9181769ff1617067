// The address book: the contacts of the current chain kind (a name for an
// address the user pays), added, renamed (saved again under a new name) and
// deleted. Names and addresses are shown as text from outside
// (gShowOutsideText), never as markup; a row's buttons carry its index,
// never its data.

// Counts the listings; one that a newer listing (or leaving the page) has
// overtaken is dropped. The script runs again on every visit; the count
// carries on across visits.
var addressbook_listTurn = addressbook_listTurn || 0;
// The contacts shown, by row index.
var addressbook_shown = [];

function addressbook_stillCurrent(turn) {
    return turn === addressbook_listTurn && getCurrentPage() === 'addressbook'
        && pagekit_byId('addressbook_rows') !== null;
}

function addressbook_outside(text, className) {
    const span = document.createElement('span');
    gShowOutsideText(span, text);
    if (className) span.classList.add(className);
    return span;
}

function addressbook_showContacts(contacts) {
    addressbook_shown = contacts;
    const body = pagekit_byId('addressbook_rows');
    body.replaceChildren();
    contacts.forEach((contact, n) => {
        const rename = pagekit_button(pagekit_label('addressbook_rename', 'Rename'), null, () => addressbook_onRename(n));
        rename.id = 'addressbook_rename' + n;
        const remove = pagekit_button(pagekit_label('addressbook_delete', 'Delete'), null, () => addressbook_onDelete(n));
        remove.id = 'addressbook_delete' + n;
        const row = pagekit_appendRow(body, [
            addressbook_outside(contact.name),
            addressbook_outside(contact.address, 'addressbook_address'),
            pagekit_field('addressbook_newname' + n, { noAssist: true }),
            [rename, remove],
        ]);
        row.id = 'addressbook_row' + n;
    });
    pagekit_byId('addressbook_empty').hidden = contacts.length !== 0;
}

async function addressbook_list() {
    const turn = ++addressbook_listTurn;
    const answer = pagekit_parse(await doGetContacts());
    if (!addressbook_stillCurrent(turn)) return;
    if (answer.Code !== 0) {
        MYDIALOG.ShowDiv(answer.Msg);
        return;
    }
    const contacts = JSON.parse(answer.Msg);
    if (!Array.isArray(contacts)) throw new Error('the contacts are not a list');
    addressbook_showContacts(contacts.filter((c) => c && typeof c.address === 'string' && typeof c.name === 'string'));
}

async function addressbook_refresh() {
    try {
        await addressbook_list();
    } catch (error) {
        await gShowFailure(error);
    }
}

// Saves `name` for `address` (a new contact, or a new name for one); the
// list is read again after a save.
async function addressbook_save(address, name) {
    const text = await doSaveContact(address, name);
    const answer = pagekit_parse(text);
    if (answer.Code !== 0) {
        showResult(text);
        return false;
    }
    await addressbook_list();
    return true;
}

async function addressbook_onAdd() {
    await gOneCall('addressbook_add', async () => {
        const saved = await addressbook_save(pagekit_value('addressbook_input_address'), pagekit_value('addressbook_input_name'));
        if (!saved) return;
        pagekit_byId('addressbook_input_address').value = '';
        pagekit_byId('addressbook_input_name').value = '';
    });
}

async function addressbook_onRename(n) {
    const contact = addressbook_shown[n];
    if (!contact) return;
    await gOneCall('addressbook_rename' + n,
        () => addressbook_save(contact.address, pagekit_value('addressbook_newname' + n)));
}

// The question names the contact it deletes: the catalogue's question,
// then the name and the address, each on a line.
async function addressbook_onDelete(n) {
    const contact = addressbook_shown[n];
    if (!contact) return;
    try {
        const question = [await doGetMsg('42'), contact.name, contact.address].join('\n');
        if (!(await MYDIALOG.ShowConfirmDiv(question))) return;
        await gOneCall('addressbook_delete' + n, async () => {
            const text = await doDeleteContact(contact.address);
            if (pagekit_parse(text).Code !== 0) showResult(text);
            await addressbook_list();
        });
    } catch (error) {
        await gShowFailure(error);
    }
}

async function initPage() {
    await gLoadRes();
    await addressbook_refresh();
}
