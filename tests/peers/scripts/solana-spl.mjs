// What the standard SPL library (@solana/spl-token) makes of token
// addresses, instructions and account records, for the tests to compare
// with the wallet. Reads a JSON list of requests on standard input and
// prints the JSON list of answers, in order:
//   {"op":"associatedAddress","owner","mint","program"} -> {"address"}
//       (getAssociatedTokenAddressSync)
//   {"op":"programAddress","seeds":[Base64...],"program"} -> {"address","bump"}
//   {"op":"transfer","program","source","destination","owner","amount":text}
//   {"op":"mintTo","program","mint","destination","authority","amount":text}
//   {"op":"createAssociated","payer","owner","mint","program"}
//       -> {"programId","keys":[{"pubkey","isSigner","isWritable"}],"data":Base64}
//   {"op":"mintRecord","mintAuthority"|null,"supply":text,"decimals","isInitialized","freezeAuthority"|null}
//   {"op":"accountRecord","mint","owner","amount":text,"delegate"|null,"state",
//        "isNative":text|null,"delegatedAmount":text,"closeAuthority"|null}
//       -> {"data":Base64} (MintLayout / AccountLayout)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const web3 = require('@solana/web3.js');
const spl = require('@solana/spl-token');

const key = (text) => new web3.PublicKey(text);
const ZERO = new web3.PublicKey(new Uint8Array(32));

function instructionJson(ix) {
    return {
        programId: ix.programId.toBase58(),
        keys: ix.keys.map((k) => ({ pubkey: k.pubkey.toBase58(), isSigner: k.isSigner, isWritable: k.isWritable })),
        data: Buffer.from(ix.data).toString('base64'),
    };
}

function answer(request) {
    switch (request.op) {
    case 'associatedAddress':
        return {
            address: spl.getAssociatedTokenAddressSync(key(request.mint), key(request.owner), true,
                key(request.program)).toBase58(),
        };
    case 'programAddress': {
        const seeds = request.seeds.map((s) => Buffer.from(s, 'base64'));
        const [address, bump] = web3.PublicKey.findProgramAddressSync(seeds, key(request.program));
        return { address: address.toBase58(), bump };
    }
    case 'transfer':
        return instructionJson(spl.createTransferInstruction(key(request.source), key(request.destination),
            key(request.owner), BigInt(request.amount), [], key(request.program)));
    case 'mintTo':
        return instructionJson(spl.createMintToInstruction(key(request.mint), key(request.destination),
            key(request.authority), BigInt(request.amount), [], key(request.program)));
    case 'createAssociated': {
        const associated = spl.getAssociatedTokenAddressSync(key(request.mint), key(request.owner), true,
            key(request.program));
        return instructionJson(spl.createAssociatedTokenAccountInstruction(key(request.payer), associated,
            key(request.owner), key(request.mint), key(request.program)));
    }
    case 'mintRecord': {
        const data = Buffer.alloc(spl.MINT_SIZE);
        spl.MintLayout.encode({
            mintAuthorityOption: request.mintAuthority ? 1 : 0,
            mintAuthority: request.mintAuthority ? key(request.mintAuthority) : ZERO,
            supply: BigInt(request.supply),
            decimals: request.decimals,
            isInitialized: request.isInitialized,
            freezeAuthorityOption: request.freezeAuthority ? 1 : 0,
            freezeAuthority: request.freezeAuthority ? key(request.freezeAuthority) : ZERO,
        }, data);
        return { data: data.toString('base64') };
    }
    case 'accountRecord': {
        const data = Buffer.alloc(spl.ACCOUNT_SIZE);
        spl.AccountLayout.encode({
            mint: key(request.mint),
            owner: key(request.owner),
            amount: BigInt(request.amount),
            delegateOption: request.delegate ? 1 : 0,
            delegate: request.delegate ? key(request.delegate) : ZERO,
            state: request.state,
            isNativeOption: request.isNative === null ? 0 : 1,
            isNative: BigInt(request.isNative ?? 0),
            delegatedAmount: BigInt(request.delegatedAmount),
            closeAuthorityOption: request.closeAuthority ? 1 : 0,
            closeAuthority: request.closeAuthority ? key(request.closeAuthority) : ZERO,
        }, data);
        return { data: data.toString('base64') };
    }
    default:
        throw new Error(`unknown op ${request.op}`);
    }
}

const requests = JSON.parse(readFileSync(0, 'utf8'));
process.stdout.write(JSON.stringify(requests.map(answer)));
