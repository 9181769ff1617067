// Compiles Solidity sources with the solc compiler of the test peers.
// Reads {"<file name>": "<source>", ...} from standard input and prints
// {"<contract name>": {"abi": [...], "bin": "<creation code hex>",
// "runtime": "<deployed code hex>"}, ...}; compiler errors fail the run.
import solc from "solc";
import { readFileSync } from "node:fs";

const files = JSON.parse(readFileSync(0, "utf8"));
const input = {
  language: "Solidity",
  sources: Object.fromEntries(Object.entries(files).map(([name, content]) => [name, { content }])),
  settings: { outputSelection: { "*": { "*": ["abi", "evm.bytecode.object", "evm.deployedBytecode.object"] } } },
};
const output = JSON.parse(solc.compile(JSON.stringify(input)));
const errors = (output.errors ?? []).filter((e) => e.severity === "error");
if (errors.length > 0) {
  process.stderr.write(errors.map((e) => e.formattedMessage).join("\n"));
  process.exit(1);
}
const result = {};
for (const contracts of Object.values(output.contracts)) {
  for (const [name, c] of Object.entries(contracts)) {
    result[name] = { abi: c.abi, bin: c.evm.bytecode.object, runtime: c.evm.deployedBytecode.object };
  }
}
process.stdout.write(JSON.stringify(result));
