/*
 * Derives the account keys of a seed by building the path for an index and walking it from the
 * master key. The secp256k1 node's key is the secret itself, while the Ed25519 node's key is a
 * seed still to be expanded.
 */
#include "accounts/phrase/phrase_keys.h"

#include "accounts/hd.h"
#include "accounts/phrase/hd_ed25519.h"
#include "accounts/phrase/hd_secp256k1.h"
#include "crypto/ed25519.h"

namespace mistrova::accounts::phrase {

std::vector<std::uint32_t> ethPathAt(std::uint32_t index) {
    return {44 | kHardenedBit, 60 | kHardenedBit, 0 | kHardenedBit, 0, index};
}

std::vector<std::uint32_t> solPathAt(std::uint32_t index) {
    return {44 | kHardenedBit, 501 | kHardenedBit, index | kHardenedBit, 0 | kHardenedBit};
}

Result<SecureBytes> ethSecretAt(std::span<const std::uint8_t> seed, std::uint32_t index) {
    if (index >= kIndexLimit) return fail("account index out of range");
    auto node = deriveSecp256k1(seed, ethPathAt(index));
    if (!node) return fail(node.error());
    return std::move(node->key);
}

Result<SecureBytes> solKeyAt(std::span<const std::uint8_t> seed, std::uint32_t index) {
    // The limit keeps the top bit clear; otherwise index 0x80000005 would give the same hardened
    // step as index 5.
    if (index >= kIndexLimit) return fail("account index out of range");
    auto node = deriveEd25519(seed, solPathAt(index));
    if (!node) return fail(node.error());
    return crypto::ed25519KeyFromSeed(node->key.span());
}

}  // namespace mistrova::accounts::phrase
