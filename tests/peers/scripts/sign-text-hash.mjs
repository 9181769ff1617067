// Signs Keccak-256 of a text's UTF-8 bytes with a standard Ethereum library
// and prints r || s || v (v as the recovery id 0 or 1), 130 hex digits.
// Usage: node sign-text-hash.mjs <private key hex> <text>
import { SigningKey, keccak256, toUtf8Bytes } from "ethers";

const [key, text] = process.argv.slice(2);
const signature = new SigningKey("0x" + key).sign(keccak256(toUtf8Bytes(text)));
const v = signature.yParity.toString(16).padStart(2, "0");
process.stdout.write(signature.r.slice(2) + signature.s.slice(2) + v);
