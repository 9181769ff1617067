// The page side of the call bridge. This file is one function expression; the
// host calls it, before any script of the page runs, with the names of the
// bound functions, its transport `post(text)`, which hands one request
//   {"id": <call number>, "name": "<script name>", "args": "<JSON array text>",
//    "token": <wire token>}
// to the native side, and the wire token. The native side answers by calling
//   __mistrovaSettle(<call number>, <status>, <text or null>, <wire token>)
// and status 0 resolves that call's promise, anything else rejects it.
// Call numbers and the token live only in this closure: a page script that
// calls __mistrovaSettle itself cannot settle any call, and one that posts
// its own request is refused by the native side.
(function (names, post, token) {
    'use strict';
    // Taken now, so that no page script can change how requests are written
    // or reach a pending call's resolve through a patched built-in (the
    // pending calls live in a plain object without a prototype, not a Map).
    const stringify = JSON.stringify;
    const PromiseOf = Promise;
    const codeUnitAt = Function.prototype.call.bind(String.prototype.charCodeAt);
    let lastCall = 0;
    const pending = Object.create(null);

    // The request text is written here rather than by JSON.stringify of an
    // object: stringify asks every object it writes for a toJSON method, and
    // a page can give every object one (Object.prototype.toJSON) that would
    // be handed the request, wire token and all. Nothing below looks a name
    // up on a prototype: texts are read by index, their code units through
    // the method taken above. The text is what stringify writes for the same
    // values.
    const HEX = '0123456789abcdef';
    const SHORT_ESCAPES = Object.create(null);
    SHORT_ESCAPES['"'] = '\\"';
    SHORT_ESCAPES['\\'] = '\\\\';
    SHORT_ESCAPES['\b'] = '\\b';
    SHORT_ESCAPES['\f'] = '\\f';
    SHORT_ESCAPES['\n'] = '\\n';
    SHORT_ESCAPES['\r'] = '\\r';
    SHORT_ESCAPES['\t'] = '\\t';

    function unicodeEscape(unit) {
        return '\\u' + HEX[(unit >> 12) & 15] + HEX[(unit >> 8) & 15] + HEX[(unit >> 4) & 15] + HEX[unit & 15];
    }

    // A JSON string: other controls and unpaired surrogates as \uXXXX.
    function quoted(text) {
        let out = '"';
        const length = text.length;
        for (let i = 0; i < length; i++) {
            const c = text[i];
            const short = SHORT_ESCAPES[c];
            const unit = codeUnitAt(text, i);
            if (short !== undefined) {
                out += short;
            } else if (unit < 0x20) {
                out += unicodeEscape(unit);
            } else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < length
                && codeUnitAt(text, i + 1) >= 0xdc00 && codeUnitAt(text, i + 1) <= 0xdfff) {
                out += c + text[++i];
            } else if (unit >= 0xd800 && unit <= 0xdfff) {
                out += unicodeEscape(unit);
            } else {
                out += c;
            }
        }
        return out + '"';
    }

    // Arguments are texts or null; anything else is written the way
    // stringify writes it in a list, and the native side refuses the call.
    function argumentText(value) {
        if (typeof value === 'string') return quoted(value);
        if (value === null || value === undefined) return 'null';
        const text = stringify(value);
        return text === undefined ? 'null' : text;
    }

    function requestText(callNumber, name, args) {
        let list = '[';
        for (let i = 0; i < args.length; i++) list += (i > 0 ? ',' : '') + argumentText(args[i]);
        list += ']';
        return '{"id":' + callNumber + ',"name":' + quoted(name) + ',"args":' + quoted(list)
            + ',"token":' + quoted(token) + '}';
    }

    // The page learns when calls are under way: "mistrova-busy" on the window
    // when the first call starts, "mistrova-idle" when the last has ended (the
    // shell shows its working indicator from these). They tell nothing else.
    const dispatch = typeof window.dispatchEvent === 'function' ? window.dispatchEvent.bind(window) : null;
    const EventOf = typeof Event === 'function' ? Event : null;
    let underWay = 0;
    function signal(type) {
        if (dispatch === null || EventOf === null) return;
        try {
            dispatch(new EventOf(type));
        } catch (e) {
            // a listener's failure is not the call's
        }
    }
    function started() {
        if (++underWay === 1) signal('mistrova-busy');
    }
    function ended() {
        if (--underWay === 0) signal('mistrova-idle');
    }

    function settle(callNumber, status, result, answerToken) {
        if (answerToken !== token) return;
        const call = pending[callNumber];
        if (call === undefined) return;
        delete pending[callNumber];
        ended();
        if (status === 0) call.resolve(result);
        else call.reject(result);
    }

    function makeBound(name) {
        return function (...args) {
            const callNumber = ++lastCall;
            return new PromiseOf((resolve, reject) => {
                pending[callNumber] = { resolve, reject };
                started();
                try {
                    post(requestText(callNumber, name, args));
                } catch (e) {
                    delete pending[callNumber];
                    ended();
                    reject(String(e && e.message ? e.message : e));
                }
            });
        };
    }

    const fixed = { writable: false, configurable: false };
    Object.defineProperty(window, '__mistrovaSettle', Object.assign({ value: settle, enumerable: false }, fixed));
    for (const name of names) {
        Object.defineProperty(window, name, Object.assign({ value: makeBound(name), enumerable: true }, fixed));
    }
})
