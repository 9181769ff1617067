// Keys and passwords the JavaScript tests share (the browser tests and the
// interop tests), kept in one place.

// The example key of the web3 documentation and its address.
export const DOC_KEY = '4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318';
export const DOC_ADDRESS = '0x2c7536E3605D9C16a7a3D7b1898e529396a65c23';

// anvil's funded development accounts (its fixed test mnemonic).
export const DEV = [
    {
        address: '0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266',
        key: 'ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80',
    },
    {
        address: '0x70997970C51812dc3A010C7d01b50e0d17dc79C8',
        key: '59c6995e998f97a5a0044966f0945389dc9e86dae88c7a8412f4603b6b78690d',
    },
];
// The chain id anvil reports unless told otherwise.
export const ANVIL_CHAIN_ID = '31337';

// A password the wallet accepts (8 characters or more) and a second one.
export const PASS = 'password1';
export const OTHER_PASS = 'password2';
