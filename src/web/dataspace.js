// The data space page: lists the notes masked, shows, hides, changes and
// deletes them, and adds new ones. Every call passes the password typed into
// the page again, and the field is emptied once the call (or the save or
// delete with the reload after it) has used it; nothing else keeps it. A
// button that writes stays disabled until its answer has come. Names and contents reach the page
// only as field values, never as markup or script text: the row actions name
// element ids, and the functions read the note from the fields.

var dataspace_number = 0;           // rows built since the page was built; keeps ids unique
var dataspace_items = new Map();    // note name -> 0 masked, 1 shown (a Map: any name is a plain key)
var dataspace_MASK = '**********';

function dataspace_password() {
    return pagekit_value('dataspace_pass');
}

// Runs `action` (which uses the password) and empties the password field
// after it, whatever the outcome.
async function dataspace_withPassword(action) {
    try {
        return await action();
    } finally {
        gClearSecrets(['dataspace_pass']);
    }
}

// The menu button of the row whose name field is `nameId`.
function dataspace_rowButton(nameId) {
    return 'dataspace_button' + nameId.slice('dataspace_name'.length);
}

// Every call of the page needs the space password: an empty field is asked
// for (code 33, "Password is empty") before anything is called, instead of
// being answered as a wrong password. Answers whether there is one.
async function dataspace_havePassword() {
    if (dataspace_password()) return true;
    await pagekit_showCode(33);
    return false;
}

// Fewer than 8 characters counts code points, so an emoji counts once.
function dataspace_isShort(password) {
    return !password || Array.from(password).length < 8;
}

// The order of the store (bytes of UTF-8, which is code-point order).
// Object keys come back integer-like names first, so the list's order is
// restored here.
function dataspace_byteOrder(a, b) {
    const x = Array.from(a);
    const y = Array.from(b);
    const shared = Math.min(x.length, y.length);
    for (let i = 0; i < shared; i++) {
        const d = x[i].codePointAt(0) - y[i].codePointAt(0);
        if (d !== 0) return d;
    }
    return x.length - y.length;
}

function dataspace_setLoadMode(load) {
    const button = pagekit_byId('dataspace_load');
    if (!button) return;
    if (load) {
        button.textContent = pagekit_label('dataspace_load', '加载');
        button.onclick = () => dataspace_fun_load();
    } else {
        button.textContent = pagekit_label('dataspace_init', '初始化密码');
        button.onclick = () => dataspace_fun_init();
    }
}

async function initPage() {
    dataspace_number = 0;
    dataspace_items = new Map();
    const button = pagekit_byId('dataspace_load');
    if (button) button.onclick = () => dataspace_fun_load();
    await gLoadRes();
    const answer = await doCheckDataSpace();
    const code = pagekit_parse(answer).Code;
    if (code === 38) dataspace_setLoadMode(false);
    else if (code !== 37) showResult(answer);
}

async function dataspace_fun_init() {
    await gOneCall('dataspace_load', async () => {
        const password = dataspace_password();
        if (dataspace_isShort(password)) {
            await pagekit_showCode(39);
            return;
        }
        const answer = await dataspace_withPassword(() => doInitDataSpace(password));
        showResult(answer);
        if (pagekit_parse(answer).Code === 0) dataspace_setLoadMode(true);
    });
}

async function dataspace_fun_load() {
    await gOneCall('dataspace_load', async () => {
        if (!(await dataspace_havePassword())) return;
        if (await dataspace_withPassword(dataspace_loadRows)) await pagekit_showCode(0);
    });
}

// Rebuilds the rows from the store; a failure is shown and leaves the rows as they were.
async function dataspace_loadRows() {
    const answer = await doGetDataSpace(dataspace_password());
    if (!answer) return true;
    const result = pagekit_parse(answer);
    if (result.Code !== 0) {
        showResult(answer);
        return false;
    }
    const table = pagekit_byId('dataspace_table');
    if (!table) return false;  // the page was left while the call ran
    const names = Object.keys(JSON.parse(result.Msg)).sort(dataspace_byteOrder);
    while (table.rows.length > 1) table.deleteRow(1);
    dataspace_items = new Map();
    for (const name of names) {
        dataspace_addLoadedRow(name);
        dataspace_items.set(name, 0);
    }
    return true;
}

function dataspace_sizeArea(area) {
    area.style.width = '500px';
    area.style.height = '25px';
}

function dataspace_newArea(id, value) {
    const area = document.createElement('textarea');
    area.id = id;
    area.value = value;
    dataspace_sizeArea(area);
    area.style.fontSize = '16px';
    area.style.verticalAlign = 'bottom';
    area.style.overflow = 'auto';
    return area;
}

function dataspace_newNameField(id, readOnly) {
    return pagekit_field(id, { width: '200px', readOnly });
}

function dataspace_appendRow(cells) {
    return pagekit_appendRow(pagekit_byId('dataspace_table'), cells);
}

// A loaded note: its name, the mask and the row-action button.
function dataspace_addLoadedRow(name) {
    const n = dataspace_number++;
    const nameId = 'dataspace_name' + n;
    const contentId = 'dataspace_content' + n;
    const button = pagekit_rowMenuButton('dataspace_button' + n, [nameId, contentId],
        () => dataspace_rowActions(nameId, contentId));
    const nameField = dataspace_newNameField(nameId, true);
    gShowOutsideText(nameField, name);
    dataspace_appendRow([
        [nameField],
        [dataspace_newArea(contentId, dataspace_MASK)],
        [button],
    ]);
}

// An empty row for a new note, with its Recover and Save buttons.
function dataspace_addNewRow() {
    const n = dataspace_number++;
    const nameId = 'dataspace_name' + n;
    const contentId = 'dataspace_content' + n;
    dataspace_appendRow([
        [dataspace_newNameField(nameId, false)],
        [dataspace_newArea(contentId, '')],
        [
            pagekit_button(pagekit_label('dataspace_recover', '还原'), '100px',
            () => dataspace_fun_recover(nameId, contentId)),
            pagekit_button(pagekit_label('dataspace_save', '保存'), '100px',
            (event) => dataspace_fun_save(nameId, contentId, event.currentTarget)),
        ],
    ]);
}

function dataspace_fun_addNew() {
    dataspace_addNewRow();
}

// The note's name as stored (a loaded row shows it with direction controls
// as marks), or as typed into a new row.
function dataspace_nameOf(nameId) {
    return gOutsideTextOf(pagekit_byId(nameId));
}

// `button` is the row's Save button: disabled until the note is saved and
// the list reloaded, so a double click saves once.
async function dataspace_fun_save(nameId, contentId, button) {
    await gOneCall(button, () => dataspace_withPassword(async () => {
        if (!(await dataspace_havePassword())) return;
        const table = pagekit_byId('dataspace_table');
        const area = pagekit_byId(contentId);
        const answer = await doSaveDataSpace(dataspace_nameOf(nameId), area ? area.value : '', dataspace_password());
        const result = pagekit_parse(answer);
        // Code 36: a note of that name is stored already.
        MYDIALOG.ShowDiv(result.Msg, result.Code === 36 ? gGetRes('dataspace_nametaken') : undefined);
        if (result.Code === 0) await dataspace_reloadShown(table);
    }));
}

// The reload after a save or a delete, only while the page that made the
// call is still shown: once it has been left, its password field is gone,
// and a reload would ask with an empty password and put a password error
// over the answer (or fill the rows of the page built on coming back).
async function dataspace_reloadShown(table) {
    if (table && table.isConnected) await dataspace_loadRows();
}

// A refused call is shown by gOneCall.
async function dataspace_fun_show(nameId, contentId) {
    const name = dataspace_nameOf(nameId);
    await gOneCall(null, async () => {
        if (!(await dataspace_havePassword())) return;
        const result = pagekit_parse(await dataspace_withPassword(() => doGetDataItem(dataspace_password(), name)));
        if (result.Code !== 0) {
            MYDIALOG.ShowDiv(result.Msg);
            return;
        }
        const area = pagekit_byId(contentId);
        if (!area) return;
        area.value = result.Msg;
        dataspace_items.set(name, 1);
    });
}

function dataspace_fun_hide(nameId, contentId) {
    const area = pagekit_byId(contentId);
    if (!area) return;
    area.value = dataspace_MASK;
    dataspace_items.set(dataspace_nameOf(nameId), 0);
    dataspace_sizeArea(area);
}

function dataspace_fun_recover(nameId, contentId) {
    const area = pagekit_byId(contentId);
    if (area) dataspace_sizeArea(area);
}

// Only a shown note can be changed: otherwise the mask itself would be saved.
// The question comes first (a dialog closed without an answer leaves it
// open for ever); from the answer on, the row's button stays disabled until
// the call has answered.
async function dataspace_fun_change(nameId, contentId) {
    const name = dataspace_nameOf(nameId);
    if (dataspace_items.get(name) !== 1) {
        await pagekit_showCode(45);
        return;
    }
    if (!(await dataspace_havePassword())) return;
    const area = pagekit_byId(contentId);
    const content = area ? area.value : '';
    const question = (await doGetMsg('41')) + ':\r\n' + content;
    if (!(await MYDIALOG.ShowConfirmDiv(question))) return;
    await gOneCall(dataspace_rowButton(nameId), async () => {
        showResult(await dataspace_withPassword(() => doChangeDataSpace(name, content, dataspace_password())));
    });
}

async function dataspace_fun_delete(nameId, contentId) {
    const name = dataspace_nameOf(nameId);
    if (!(await dataspace_havePassword())) return;
    if (!(await MYDIALOG.ShowConfirmDiv(await doGetMsg('42')))) return;
    await gOneCall(dataspace_rowButton(nameId), () => dataspace_withPassword(async () => {
        const table = pagekit_byId('dataspace_table');
        const result = pagekit_parse(await doDeleteDataSpace(name, dataspace_password()));
        MYDIALOG.ShowDiv(result.Msg);
        if (result.Code === 0) await dataspace_reloadShown(table);
    }));
}

// The row-action menu of a loaded row: [click text, label] pairs. The
// click texts carry element ids only (made here from the row number), never
// a note's name.
function dataspace_rowActions(nameId, contentId) {
    const args = "('" + nameId + "','" + contentId + "')";
    return [
        ['dataspace_fun_show' + args, gGetRes('dataspace_show')],
        ['dataspace_fun_hide' + args, gGetRes('dataspace_hide')],
        ['dataspace_fun_recover' + args, gGetRes('dataspace_recover')],
        ['dataspace_fun_change' + args, gGetRes('dataspace_change')],
        ['dataspace_fun_delete' + args, gGetRes('dataspace_delete')],
    ];
}
