// Runs the page side of the call bridge, exactly as the program injects it,
// in a bare script context that stands in for a page, and tries what a
// hostile page script would: settle calls itself, read requests through a
// replaced channel or patched built-ins, replace the bound functions.
// Input (standard input): {"script": <injected script>, "token": <its token>}.
// Output: what each attempt achieved, as JSON.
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

const page = `
(async () => {
    const out = { stolen: [], leaked: 0 };
    // A page script replaces the channel's post and patches built-ins after the bridge is in place.
    window.webkit.messageHandlers.mistrova.postMessage = (text) => out.stolen.push(text);
    Map.prototype.set = function () { out.leaked++; return this; };
    Object.defineProperty(Object.prototype, "resolve", { set() { out.leaked++; }, configurable: true });
    let state = "pending";
    const call = window.doGetMsg("0").then((v) => { state = "resolved:" + v; }, (e) => { state = "rejected:" + e; });
    // Settling without the token, or with a wrong one, does nothing.
    for (let id = 0; id < 5; id++) {
        window.__mistrovaSettle(id, 0, "forged");
        window.__mistrovaSettle(id, 0, "forged", "0".repeat(32));
    }
    await Promise.resolve();
    out.afterForgery = state;
    try { window.doGetMsg = () => Promise.resolve("replaced"); } catch (e) { /* strict assignment may throw */ }
    out.boundStillNative = window.doGetMsg.toString().indexOf("replaced") < 0;
    globalThis.__finish = async (id, token) => {
        window.__mistrovaSettle(id, 0, "real answer", token);
        await call;
        out.afterRealSettle = state;
        return out;
    };
})();
`;
vm.runInContext(page, context);
await new Promise((resolve) => setTimeout(resolve, 20));
const request = JSON.parse(posted[0]);
const out = await context.__finish(request.id, input.token);
out.requests = posted.map((text) => JSON.parse(text));
process.stdout.write(JSON.stringify(out));
