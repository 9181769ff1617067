/*
 * Converts a Solana key between its Base58 text and a key object; the import adds the seed check
 * that NewKeyFromBase58 leaves out.
 */
#include "accounts/sol/key_text.h"

#include "accounts/pasted_text.h"
#include "accounts/sol/sol_key.h"
#include "crypto/base58.h"

namespace mistrova::accounts::sol {

Result<KeyPtr> keyFromImportText(const std::string& text) {
    auto key = NewKeyFromBase58(withoutSurroundingSpace(text));
    if (!key) return fail(key.error());
    if (auto ok = checkPublicHalf((*key)->GetByte().span()); !ok) {
        (*key)->ZeroKey();
        return fail(ok.error());
    }
    return key;
}

std::optional<SecureString> exportText(const PrivateKey& key) {
    const auto* ed = std::get_if<Ed25519PrivateKey>(&key);
    // get_if gives null for an empty variant as well as for a secp256k1 key.
    if (ed == nullptr) return std::nullopt;
    return SecureString(crypto::base58Encode(ed->key.span()));
}

}  // namespace mistrova::accounts::sol
