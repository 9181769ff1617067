#pragma once
// The chain's own private key value, type-erased: a consumer checks which
// kind it holds and treats any other kind as "no key". Both kinds keep
// their secret bytes in wiping buffers.
#include <string>
#include <variant>

#include "base/secure_bytes.h"
#include "crypto/secp256k1.h"

namespace mistrova::accounts {

struct Secp256k1PrivateKey {
    SecureBytes scalar;             // 32 bytes, big-endian
    crypto::PublicKey64 publicKey{};
};

struct Ed25519PrivateKey {
    SecureBytes key;                // 64 bytes: seed || public key
};

using PrivateKey = std::variant<std::monostate, Secp256k1PrivateKey, Ed25519PrivateKey>;

// For diagnostics: "none", "secp256k1" or "ed25519".
[[nodiscard]] std::string privateKeyTypeName(const PrivateKey& key);

}  // namespace mistrova::accounts
