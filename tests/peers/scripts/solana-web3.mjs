// What a standard Solana library (@solana/web3.js) makes of keys and
// transfers, for the tests to compare with the wallet. Reads one JSON
// request on standard input and prints one JSON answer:
//   {"op":"publicKeyOf","secretKey":Base58 of 64 bytes} -> {"publicKey"}
//   {"op":"generate"} -> {"secretKey","publicKey"}
//   {"op":"transferMessage","payer","to","lamports":text,"blockhash"}
//       -> {"message","legacyMessage"}: Base64 of the legacy message that
//          TransactionMessage and Transaction compile
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const web3 = require('@solana/web3.js');
const bs58 = require('bs58').default ?? require('bs58');

const request = JSON.parse(readFileSync(0, 'utf8'));
let answer;
switch (request.op) {
case 'publicKeyOf':
    answer = { publicKey: web3.Keypair.fromSecretKey(bs58.decode(request.secretKey)).publicKey.toBase58() };
    break;
case 'generate': {
    const pair = web3.Keypair.generate();
    answer = { secretKey: bs58.encode(pair.secretKey), publicKey: pair.publicKey.toBase58() };
    break;
}
case 'transferMessage': {
    const payer = new web3.PublicKey(request.payer);
    const ix = web3.SystemProgram.transfer({
        fromPubkey: payer, toPubkey: new web3.PublicKey(request.to), lamports: BigInt(request.lamports),
    });
    const message = new web3.TransactionMessage({
        payerKey: payer, recentBlockhash: request.blockhash, instructions: [ix],
    }).compileToLegacyMessage();
    const legacy = new web3.Transaction({ feePayer: payer, recentBlockhash: request.blockhash }).add(ix);
    answer = {
        message: Buffer.from(message.serialize()).toString('base64'),
        legacyMessage: legacy.serializeMessage().toString('base64'),
    };
    break;
}
default:
    throw new Error(`unknown op ${request.op}`);
}
process.stdout.write(JSON.stringify(answer));
