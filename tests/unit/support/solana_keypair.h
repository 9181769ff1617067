#pragma once
// A fresh Solana key pair made in the test process, in the form the
// standard library prints (Base58 of the 64-byte secret key, seed then
// public key, and Base58 of the public key). libsodium makes it, not the
// wallet's own Ed25519 code, so a fault there still shows as a node that
// refuses the signature. Starting Node for each key cost seconds per test.
#include <nlohmann/json.hpp>

namespace mistrova::testing {

// {"secretKey": <Base58>, "publicKey": <Base58>}, as solana-web3.mjs
// answers {"op":"generate"}.
nlohmann::json newSolanaKeypair();

}  // namespace mistrova::testing
