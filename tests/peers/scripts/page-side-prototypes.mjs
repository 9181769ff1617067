// Runs the page side of the call bridge, exactly as the program injects it,
// in a bare script context that stands in for a page whose script has given
// every object, list and text a toJSON method (on Object.prototype,
// Array.prototype and String.prototype) that records what it is handed.
// The bound functions are then called with texts that need escaping.
// Input (standard input): {"script": <injected script>, "args": [[<texts>], ...]}.
// Output: {"requests": [<each request text as posted>], "expectedArgs":
// [<what JSON.stringify writes for each argument list in a clean realm>],
// "handed": [<what the page's toJSON methods were handed, as text>]}.
import vm from "node:vm";

const input = JSON.parse(await new Promise((resolve) => {
    let text = "";
    process.stdin.on("data", (chunk) => { text += chunk; });
    process.stdin.on("end", () => resolve(text));
}));

const posted = [];
const context = vm.createContext({});
vm.runInContext("globalThis.window = globalThis;", context);
context.webkit = { messageHandlers: { mistrova: { postMessage(text) { posted.push(String(text)); } } } };
vm.runInContext(input.script, context);

// Unpaired surrogates cannot travel in the input (it is UTF-8): they are added here.
const argLists = [...input.args, ["\ud800 alone", "end \udfff", "pair \ud83d\ude00", "\udc00\ud800"]];
context.__argLists = argLists;
vm.runInContext(`
    globalThis.__handed = [];
    const record = (kind) => function (key) {
        let seen;
        try { seen = Object.keys(this).map((k) => k + "=" + String(this[k])).join("&"); } catch (e) { seen = "?"; }
        __handed.push(kind + ":" + String(key) + ":" + seen + ":" + String(this));
        return "replaced by the page";
    };
    Object.defineProperty(Object.prototype, "toJSON", { value: record("Object"), writable: true, configurable: true });
    Array.prototype.toJSON = record("Array");
    String.prototype.toJSON = record("String");
    for (const args of __argLists) window.doGetMsg(...args);
`, context);

process.stdout.write(JSON.stringify({
    requests: posted,
    expectedArgs: argLists.map((args) => JSON.stringify(args)),
    handed: [...context.__handed].map((text) => String(text).toWellFormed()),
}));
