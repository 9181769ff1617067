// Encodes function calls with a standard Ethereum library, for comparing our
// ABI codec byte for byte. Reads a JSON list of cases from standard input:
//   [{"signature": "f(uint256,(string,bytes)[])", "args": [<page texts>]}, ...]
// where args are page texts as the wallet takes them (integers as decimal
// text, bools as "true"/"false", bytes as 0x-hex, lists as JSON lists).
// Prints a JSON list of {"abi": <the function's ABI JSON entry>,
// "selector": "0x…", "data": "0x…" (the whole call)}.
import { FunctionFragment, Interface } from "ethers";
import { readFileSync } from "node:fs";

// Page texts -> the values ethers takes, walking the parameter's type.
function toEthers(param, text) {
  if (param.baseType === "array") return text.map((t) => toEthers(param.arrayChildren, t));
  if (param.baseType === "tuple") return text.map((t, i) => toEthers(param.components[i], t));
  if (param.baseType === "bool") return text === "true";
  return text;
}

const cases = JSON.parse(readFileSync(0, "utf8"));
const out = cases.map(({ signature, args }) => {
  const fragment = FunctionFragment.from("function " + signature);
  const iface = new Interface([fragment]);
  const values = fragment.inputs.map((p, i) => toEthers(p, args[i]));
  return {
    abi: JSON.parse(fragment.format("json")),
    selector: fragment.selector,
    data: iface.encodeFunctionData(fragment, values),
  };
});
process.stdout.write(JSON.stringify(out));
