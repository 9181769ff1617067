#pragma once
// The text forms of an Ethereum-family private key that the import reads and
// the export writes: hexadecimal digits of the scalar.
#include <optional>
#include <string>

#include "accounts/key.h"
#include "accounts/private_key.h"
#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::eth {

// Hexadecimal digits, an even number of them, as a big-endian number with
// leading zero bytes dropped; white space around them and one "0x" or "0X"
// in front (the forms people paste) are taken off first. Refuses zero (the
// empty text included), more than 32 significant bytes, and values not below
// the group order. The key has a fresh id.
[[nodiscard]] Result<KeyPtr> keyFromImportText(const std::string& text);

// Lowercase digits of the significant bytes only: a scalar whose first byte
// is zero gives 62 digits, which the import reads back as the same number.
// Nothing for a key that is not secp256k1.
[[nodiscard]] std::optional<SecureString> exportText(const PrivateKey& key);

}  // namespace mistrova::accounts::eth
