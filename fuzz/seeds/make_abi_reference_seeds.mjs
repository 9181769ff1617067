// Writes ABI seeds encoded by a standard Ethereum library (ethers, under
// tests/peers), so that the abi_decode corpus holds data of every kind of
// type that decodes -- bools, tuples, nested dynamic arrays, signed and fixed
// sizes -- for the round trip and for the comparison with ethers.
// Each seed is "<ABI JSON>" NUL "<return data>".
// Run from the repository root: node fuzz/seeds/make_abi_reference_seeds.mjs
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const { AbiCoder, ParamType } = createRequire(path.resolve('tests/peers/package.json'))('ethers');
const coder = AbiCoder.defaultAbiCoder();
const cases = {
    'bool-true-false': [['bool', 'bool'], [true, false]],
    'tuple-static': [['tuple(uint8,bool,address,int16)'], [[200, true, '0x52908400098527886E0F7030069857D2E4169EE7', -300]]],
    'string-array': [['string[]', 'bytes'], [['a', 'héllo', ''], '0x00ff01']],
    'nested-dynamic': [['tuple(string,uint256[])[2]', 'bool[]'], [[['x', [1n, 2n]], ['', []]], [false, true, true]]],
    'signed-and-fixed': [['int256', 'int8', 'bytes32', 'bytes1', 'uint24'], [-(2n ** 255n), -1, '0x' + 'ab'.repeat(32), '0x7f', 16777215]],
};
for (const [name, [types, values]] of Object.entries(cases)) {
    const outputs = types.map((type) => JSON.parse(ParamType.from(type).format('json')));
    const abi = JSON.stringify([{ type: 'function', name: 'f', stateMutability: 'view', inputs: [], outputs }]);
    const data = Buffer.from(coder.encode(types, values).slice(2), 'hex');
    writeFileSync(`tests/fuzz-corpus/abi_decode/reference-${name}`, Buffer.concat([Buffer.from(abi), Buffer.from([0]), data]));
}
