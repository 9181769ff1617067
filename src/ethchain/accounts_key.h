#pragma once
// Loading one account's private key with its password, for the operations
// that need the key itself rather than a signature.
#include <string>

#include "accounts/private_key.h"
#include "base/error.h"

namespace mistrova::ethchain {

// Decrypts the key file that signs for the address text add (exactly that
// text; signingKeyFile). Errors: the text of code 10 for an unknown address or
// a file holding another address, the key store's own read or decryption
// error (a wrong password), the text of code 8 for a key that is not secp256k1.
[[nodiscard]] Result<accounts::Secp256k1PrivateKey> getKey(const std::string& add, const std::string& pa);

// Overwrites the private scalar with zeros (its buffer also wipes itself when destroyed).
void zeroKey(accounts::Secp256k1PrivateKey& key);

}  // namespace mistrova::ethchain
