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
    let lastCall = 0;
    const pending = Object.create(null);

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
                    post(stringify({ id: callNumber, name: name, args: stringify(args), token: token }));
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
