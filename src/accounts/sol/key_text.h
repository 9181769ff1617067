#pragma once
// The text form of a Solana private key that the import reads and the export
// writes: Base58 of the 64 bytes (seed || public key), with no line end, as
// other Solana tools take a secret key.
#include <optional>
#include <string>

#include "accounts/key.h"
#include "accounts/private_key.h"
#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::sol {

// A key with a fresh id; white space around the text is taken off first
// (a copied line keeps its line break). Besides the checks of
// NewKeyFromBase58, refuses a key whose public half its seed does not make:
// it would list an address we cannot sign for, and a later import of that
// address's real key would find it "held".
[[nodiscard]] Result<KeyPtr> keyFromImportText(const std::string& text);

// Nothing for a key that is not Ed25519.
[[nodiscard]] std::optional<SecureString> exportText(const PrivateKey& key);

}  // namespace mistrova::accounts::sol
