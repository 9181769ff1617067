// The shared component of the main page: the message dialog, the right-click
// menu with copy and paste, the Tools and System drop-downs and the row-action
// menu. Everything shown in the dialog is plain text, never markup.
var MYDIALOG;
var MYMENU;

(function () {
    'use strict';

    const byId = (id) => document.getElementById(id);

    function expand(menu) {
        menu.style.width = 'auto';
        menu.style.height = 'auto';
    }

    function collapse(menu) {
        if (menu) menu.style.height = '0px';
    }

    function placeAt(menu, left, top) {
        menu.style.left = left + 'px';
        menu.style.top = top + 'px';
    }

    // True when the pointer of the event lies strictly inside the element.
    function strictlyInside(event, element) {
        if (!element) return false;
        const r = element.getBoundingClientRect();
        return event.clientX > r.left && event.clientX < r.right && event.clientY > r.top && event.clientY < r.bottom;
    }

    // ---- message dialog -------------------------------------------------

    function openDialog() {
        byId('fade').style.display = 'block';
        byId('MyDiv').style.display = 'block';
    }

    // Counts what the dialog has been given; a sentence that arrives after
    // the dialog has moved on (shown something else, or closed) is dropped.
    let dialogTurn = 0;

    function setHint(text) {
        const hint = byId('dialoghint');
        hint.textContent = text || '';
        hint.hidden = !text;
    }

    // The sentence above the content: `hint` is a text or a promise of one;
    // without one, the shell's sentence for a failure it recognises in the
    // content (none for anything else).
    function showHint(turn, content, hint) {
        let pending = hint;
        if (pending === undefined) {
            pending = typeof gFailureHint === 'function' ? gFailureHint(undefined, content) : '';
        }
        Promise.resolve(pending).then((text) => {
            if (turn === dialogTurn) setHint(typeof text === 'string' ? text : '');
        }, () => {});
    }

    // A text the user must see (a send's answer that came back while the
    // network was being switched) is kept: a page change leaves it, and what
    // the dialog is given meanwhile waits, the latest of it shown once the
    // user has closed the kept text.
    let kept = false;
    let waiting = null;

    function isOpen() {
        return byId('MyDiv').style.display === 'block';
    }

    function Keep() {
        if (isOpen()) kept = true;
    }

    function CloseDiv() {
        ++dialogTurn;
        kept = false;
        byId('fade').style.display = 'none';
        byId('MyDiv').style.display = 'none';
        const next = waiting;
        waiting = null;
        if (next) ShowDiv(next.content, next.hint);
    }

    // A page change closes the dialog, unless it holds a kept text.
    function CloseForPage() {
        if (!kept) CloseDiv();
    }

    // What the dialog shows is often a node's text: shown the way the shell
    // shows every text from outside (direction controls as visible marks,
    // the text isolated).
    function showText(element, content) {
        if (typeof gShowOutsideText === 'function') {
            gShowOutsideText(element, content);
        } else {
            element.textContent = content === undefined || content === null ? '' : String(content);
        }
    }

    // `hint`, when given, is the sentence to show above the content (a text
    // or a promise of one); see showHint.
    function ShowDiv(content, hint) {
        if (kept) {
            waiting = { content, hint };
            return;
        }
        const turn = ++dialogTurn;
        setHint('');
        showText(byId('dialogcontent'), content);
        openDialog();
        showHint(turn, content, hint);
    }

    async function buttonLabel(key, fallback) {
        try {
            return (await gGetMainRes(key)) || fallback;
        } catch (error) {
            return fallback;
        }
    }

    function confirmButton(label, onPress) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'button1';
        button.style.width = '100px';
        button.textContent = label;
        button.addEventListener('click', onPress);
        return button;
    }

    // Answers true for the first button and false for the second; closing
    // the dialog with its close label answers nothing at all.
    async function ShowConfirmDiv(content) {
        const okLabel = await buttonLabel('main_ok', 'Ok');
        const cancelLabel = await buttonLabel('main_cancel', 'Cancel');
        return new Promise((resolve) => {
            const question = document.createElement('p');
            question.style.textAlign = 'center';
            showText(question, content);
            const buttons = document.createElement('p');
            buttons.style.textAlign = 'center';
            buttons.append(
                confirmButton(okLabel, () => { CloseDiv(); resolve(true); }),
                confirmButton(cancelLabel, () => { CloseDiv(); resolve(false); }));
            ++dialogTurn;
            kept = false;
            waiting = null;
            setHint('');
            byId('dialogcontent').replaceChildren(question, buttons);
            openDialog();
        });
    }

    MYDIALOG = {
        ShowDiv: ShowDiv,
        ShowConfirmDiv: ShowConfirmDiv,
        CloseDiv: () => CloseDiv(),  // callers may pass arguments; they mean nothing
        CloseForPage: () => CloseForPage(),
        Keep: () => Keep(),
        // Counts what the dialog has been given and its closes: a caller
        // compares two readings to learn whether anything came in between.
        Turn: () => dialogTurn,
    };

    // ---- right-click menu and the clipboard ------------------------------

    // What the right click (or the key press) found: the focused element, its
    // selected range if it is a text field, and the window's selected text.
    let remembered = null;

    function fieldRange(element) {
        if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) return null;
        try {
            const start = element.selectionStart;
            const end = element.selectionEnd;
            if (typeof start !== 'number' || typeof end !== 'number') return null;
            return { start: start, end: end };
        } catch (error) {
            return null;  // input kinds without a selection
        }
    }

    function remember() {
        const element = document.activeElement;
        const selection = window.getSelection();
        remembered = {
            element: element,
            range: fieldRange(element),
            text: selection ? selection.toString() : '',
        };
    }

    function forget() {
        remembered = null;
    }

    // A secret field: a password field, or a field marked data-secret (a key
    // field stays one while its show toggle has made it readable).
    function isSecretField(element) {
        return (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)
            && (element.type === 'password' || element.dataset.secret !== undefined);
    }

    // Nothing is ever copied out of a secret field: not its selection, and
    // not the window's selection while it has the focus.
    function textToCopy(memory) {
        if (isSecretField(memory.element)) return null;
        const range = memory.range;
        if (range && range.end > range.start) return memory.element.value.substring(range.start, range.end);
        return memory.text;
    }

    function copyThroughEngine(text) {
        const area = byId('copyarea');
        const focused = document.activeElement;
        area.value = text;
        area.select();
        document.execCommand('copy');
        area.value = '';
        if (focused && focused !== area && typeof focused.focus === 'function') focused.focus();
    }

    function copy(memory) {
        if (!memory) return Promise.resolve();
        const text = textToCopy(memory);
        if (text === null) return Promise.resolve();
        if (navigator.clipboard && navigator.clipboard.writeText) {
            return navigator.clipboard.writeText(text).catch(() => copyThroughEngine(text));
        }
        copyThroughEngine(text);
        return Promise.resolve();
    }

    // A paste goes in at the field's cursor and replaces its selected part.
    function insertInto(memory, text) {
        const element = memory.element;
        if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) return;
        if (element.readOnly || element.disabled) return;
        element.focus();
        const range = memory.range;
        if (range) {
            element.setRangeText(text, range.start, range.end, 'end');
        } else {
            element.value = text;
        }
        element.dispatchEvent(new Event('input', { bubbles: true }));
    }

    function pasteThroughEngine(memory) {
        const element = memory.element;
        if (element && typeof element.focus === 'function') element.focus();
        document.execCommand('paste');
    }

    function paste(memory) {
        if (!memory) return Promise.resolve();
        if (navigator.clipboard && navigator.clipboard.readText) {
            return navigator.clipboard.readText()
                .then((text) => insertInto(memory, text))
                .catch(() => pasteThroughEngine(memory));
        }
        pasteThroughEngine(memory);
        return Promise.resolve();
    }

    // The clipboard operations run one after the other; `idle()` answers
    // when the last one started has ended (its promise never rejects).
    let lastOperation = Promise.resolve();

    // What was remembered is taken at once; the operation runs after the
    // previous one.
    function queued(operation) {
        return () => {
            const memory = remembered;
            forget();
            lastOperation = lastOperation.then(() => operation(memory)).catch(() => {});
            return lastOperation;
        };
    }

    MYMENU = { copy: queued(copy), paste: queued(paste), idle: () => lastOperation };

    // ---- drop-down menus --------------------------------------------------

    function openUnder(itemId, menuId) {
        const item = byId(itemId);
        const menu = byId(menuId);
        if (!item || !menu) return;
        const r = item.getBoundingClientRect();
        placeAt(menu, r.left + window.scrollX, r.bottom + window.scrollY);
        expand(menu);
    }

    function onToolsMenu() { openUnder('tools', 'toolMenu'); }
    function onSystemMenu() { openUnder('system', 'systemMenu'); }
    function collapseToolsMenu() { collapse(byId('toolMenu')); }

    function onMenuOver(id) {
        if (id !== 'tools') collapse(byId('toolMenu'));
        if (id !== 'system') collapse(byId('systemMenu'));
    }

    // ---- row-action menu -----------------------------------------------------

    function onFuncMenu(id) {
        const anchor = byId(id);
        const menu = byId('funcMenu');
        if (!anchor || !menu) return;
        const r = anchor.getBoundingClientRect();
        placeAt(menu, r.right + window.scrollX, r.top + window.scrollY);
        expand(menu);
    }

    // `clickfunc` is script text written by our own pages, as a rule a call
    // with literal arguments; `name` is shown as plain text.
    function addFuncToMenu(clickfunc, name) {
        const entry = document.createElement('div');
        entry.className = 'menu';
        entry.textContent = name;
        entry.setAttribute('onclick', clickfunc);
        byId('funcMenu').appendChild(entry);
    }

    function clearFunc() {
        byId('funcMenu').replaceChildren();
    }

    // Stays open while the pointer is over the menu or in the 5px gap to its left.
    function onFuncOut(event) {
        const menu = byId('funcMenu');
        const r = menu.getBoundingClientRect();
        const x = event.clientX;
        const y = event.clientY;
        if (!(x > r.left - 5 && x < r.right && y > r.top && y < r.bottom)) collapse(menu);
    }

    Object.assign(window, {
        onToolsMenu, onSystemMenu, onMenuOver, collapseToolsMenu,
        onFuncMenu, addFuncToMenu, clearFunc, onFuncOut,
    });

    // ---- window-wide handlers -------------------------------------------------

    document.addEventListener('click', (event) => {
        collapse(byId('menu'));
        collapse(byId('funcMenu'));
        if (!strictlyInside(event, byId('tools'))) collapse(byId('toolMenu'));
        if (!strictlyInside(event, byId('system'))) collapse(byId('systemMenu'));
    });

    document.addEventListener('contextmenu', (event) => {
        event.preventDefault();
        remember();
        const menu = byId('menu');
        placeAt(menu, event.pageX + 2, event.pageY + 2);
        menu.style.width = '100px';
        menu.style.height = 'auto';
    });

    // Pressing an entry must not take the focus or the selection away from
    // the field the menu was opened on.
    byId('menu').addEventListener('mousedown', (event) => event.preventDefault());

    document.addEventListener('keydown', (event) => {
        if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
        const key = event.key.toLowerCase();
        if (key === 'c' || key === 'x') {
            // The engine's own copy would take a key field's text once its
            // toggle has made it readable.
            if (isSecretField(document.activeElement)) {
                event.preventDefault();
                return;
            }
            if (key === 'c') {
                remember();
                MYMENU.copy();
            }
        } else if (key === 'v') {
            // Our paste inserts the text; the engine's own would insert it twice.
            event.preventDefault();
            remember();
            MYMENU.paste();
        }
    });

    // The engine's copy and cut from the page (its own menu, a drag) are
    // refused in secret fields too.
    for (const kind of ['copy', 'cut']) {
        document.addEventListener(kind, (event) => {
            if (isSecretField(document.activeElement)) event.preventDefault();
        });
    }
})();
