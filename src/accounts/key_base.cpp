/*
 * Copies out and wipes the secret bytes inside the private key variant, and supplies the refusing
 * signing defaults that a key class overrides.
 */
#include "accounts/key_base.h"

namespace mistrova::accounts {

SecureBytes KeyBase::GetByte() const {
    if (const auto* secp = std::get_if<Secp256k1PrivateKey>(&privateKey_)) return secp->scalar.clone();
    if (const auto* ed = std::get_if<Ed25519PrivateKey>(&privateKey_)) return ed->key.clone();
    return SecureBytes();
}

Result<std::vector<std::uint8_t>> KeyBase::SignHash(std::span<const std::uint8_t>) const { return fail("not support"); }

Result<std::vector<std::uint8_t>> KeyBase::SignMessage(std::span<const std::uint8_t>) const {
    return fail("not support");
}

void KeyBase::ZeroKey() {
    // Overwrites in place: the variant keeps its alternative, so GetByte later returns a buffer of
    // the old length, not an empty one.
    if (auto* secp = std::get_if<Secp256k1PrivateKey>(&privateKey_)) wipe(secp->scalar.data(), secp->scalar.size());
    if (auto* ed = std::get_if<Ed25519PrivateKey>(&privateKey_)) wipe(ed->key.data(), ed->key.size());
}

}  // namespace mistrova::accounts
