#pragma once
// Loading a Solana account's private key with its password (for the export).
#include <string>

#include "accounts/private_key.h"
#include "base/error.h"

namespace mistrova::solchain {

// The 64-byte key (seed || public key) in the key file that signs for the
// Base58 address add (exactly that text; signingKeyFile). Errors: the text of code 10 for an
// unknown address or a file holding another address, the key store's own
// read or decryption error (a wrong password), the text of code 8 for a key
// that is not Ed25519. The returned buffer wipes itself.
[[nodiscard]] Result<accounts::Ed25519PrivateKey> getKey(const std::string& add, const std::string& pa);

}  // namespace mistrova::solchain
