// The page side of the call bridge. This file is one function expression; the
// host calls it, before any script of the page runs, with the names of the
// bound functions and its transport `post(text)`, which hands one request
//   {"id": <call number>, "name": "<script name>", "args": "<JSON array text>"}
// to the native side. The native side answers by calling
//   __mistrovaSettle(<call number>, <status>, <text or null>)
// and status 0 resolves that call's promise, anything else rejects it.
// Call numbers live only in this closure, so an answer settles its own call
// and no other.
(function (names, post) {
    'use strict';
    // Taken now, so that no page script can change how requests are written.
    const stringify = JSON.stringify;
    let lastCall = 0;
    const pending = new Map();

    function settle(callNumber, status, result) {
        const call = pending.get(callNumber);
        if (call === undefined) return;
        pending.delete(callNumber);
        if (status === 0) call.resolve(result);
        else call.reject(result);
    }

    function makeBound(name) {
        return function (...args) {
            const callNumber = ++lastCall;
            return new Promise((resolve, reject) => {
                pending.set(callNumber, { resolve, reject });
                try {
                    post(stringify({ id: callNumber, name: name, args: stringify(args) }));
                } catch (e) {
                    pending.delete(callNumber);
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
