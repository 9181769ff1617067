// What standard libraries make of a recovery phrase, for the tests to
// compare with the wallet. Reads one JSON request on standard input and
// prints one JSON answer:
//   {"op":"accounts","phrase","passphrase","wordlist":"en"|"zh_cn"|"zh_tw","count"}
//       -> {"eth":[address of m/44'/60'/0'/0/i], "sol":[public key of m/44'/501'/i'/0']}
//      Ethereum: ethers' HDNodeWallet.fromPhrase. Solana: the seed from
//      ethers' Mnemonic, SLIP-10 Ed25519 derivation written here with
//      node:crypto's HMAC-SHA512, then @solana/web3.js Keypair.fromSeed.
//   {"op":"phraseOfEntropy","entropy":hex,"wordlist"} -> {"phrase"}: ethers' phrase
//   {"op":"openKeyFile","json","password"} -> {"address"}: ethers' reading
//      of an encrypted key file
import { createHmac } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { HDNodeWallet, Mnemonic, Wallet, wordlists, getBytes } = require('ethers');
const web3 = require('@solana/web3.js');

function slip10Ed25519(seed, path) {
    let digest = createHmac('sha512', 'ed25519 seed').update(seed).digest();
    let key = digest.subarray(0, 32);
    let chainCode = digest.subarray(32);
    for (const index of path) {
        const data = Buffer.alloc(37);
        key.copy(data, 1);
        data.writeUInt32BE((index | 0x80000000) >>> 0, 33);
        digest = createHmac('sha512', chainCode).update(data).digest();
        key = digest.subarray(0, 32);
        chainCode = digest.subarray(32);
    }
    return key;
}

const request = JSON.parse(readFileSync(0, 'utf8'));
let answer;
switch (request.op) {
case 'accounts': {
    const list = wordlists[request.wordlist];
    if (!list) throw new Error(`no word list ${request.wordlist}`);
    const eth = [];
    const sol = [];
    const seed = Buffer.from(getBytes(Mnemonic.fromPhrase(request.phrase, request.passphrase, list).computeSeed()));
    for (let i = 0; i < request.count; i++) {
        eth.push(HDNodeWallet.fromPhrase(request.phrase, request.passphrase, `m/44'/60'/0'/0/${i}`, list).address);
        sol.push(web3.Keypair.fromSeed(slip10Ed25519(seed, [44, 501, i, 0])).publicKey.toBase58());
    }
    answer = { eth, sol };
    break;
}
case 'phraseOfEntropy': {
    const list = wordlists[request.wordlist];
    if (!list) throw new Error(`no word list ${request.wordlist}`);
    answer = { phrase: Mnemonic.fromEntropy('0x' + request.entropy, '', list).phrase };
    break;
}
case 'openKeyFile': {
    const wallet = await Wallet.fromEncryptedJson(request.json, request.password);
    answer = { address: wallet.address };
    break;
}
default:
    throw new Error(`unknown op ${request.op}`);
}
process.stdout.write(JSON.stringify(answer));
