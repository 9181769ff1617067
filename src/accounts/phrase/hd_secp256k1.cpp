/*
 * Derives secp256k1 keys along a path, starting from a master node and replacing it with one child
 * per index. Unlike the Ed25519 derivation, it accepts normal indexes too, and a child's key is
 * the parent's key plus half of the digest, not that half itself.
 */
#include "accounts/phrase/hd_secp256k1.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "accounts/hd.h"
#include "crypto/secp256k1.h"
#include "crypto/sha2.h"

namespace mistrova::accounts::phrase {
namespace {

// Part of the derivation: another label would give different keys for the same seed.
constexpr std::string_view kMasterKeyLabel = "Bitcoin seed";

void putIndex(std::uint8_t* out, std::uint32_t index) {
    out[0] = static_cast<std::uint8_t>(index >> 24);
    out[1] = static_cast<std::uint8_t>(index >> 16);
    out[2] = static_cast<std::uint8_t>(index >> 8);
    out[3] = static_cast<std::uint8_t>(index);
}

}  // namespace

Result<ExtendedKey> secp256k1MasterKey(std::span<const std::uint8_t> seed) {
    const auto label = std::span(reinterpret_cast<const std::uint8_t*>(kMasterKeyLabel.data()), kMasterKeyLabel.size());
    ExtendedKey master = splitHalves(crypto::hmacSha512(label, seed));
    // 32 digest bytes can be zero or not below the curve order, and neither is a usable secret
    // key.
    if (auto ok = crypto::checkSecp256k1Secret(master.key.span()); !ok) {
        return fail("the seed gives no valid master key");
    }
    return master;
}

Result<ExtendedKey> secp256k1ChildKey(const ExtendedKey& parent, std::uint32_t index) {
    // Hardened: 0x00 || key || index; normal: compressed public key || index.
    SecureBytes data(37);
    if (index >= kHardenedBit) {
        std::copy(parent.key.span().begin(), parent.key.span().end(), data.data() + 1);
    } else {
        auto pub = crypto::secp256k1CompressedPublicKey(parent.key.span());
        if (!pub) return fail(pub.error());
        // A compressed public key is 33 bytes, as long as the prefix and private key together, so
        // the index starts at offset 33 in both cases.
        std::copy(pub->begin(), pub->end(), data.data());
    }
    putIndex(data.data() + 33, index);
    const SecureBytes digest = crypto::hmacSha512(parent.chainCode.span(), data.span());
    auto key = crypto::secp256k1AddTweak(parent.key.span(), digest.span().first(32));
    // The index is reported and not skipped, so the caller never gets the key of a neighbouring
    // index.
    if (!key) return fail("index " + std::to_string(index) + " gives no valid key");
    return ExtendedKey{std::move(*key), SecureBytes(digest.span().subspan(32, 32))};
}

Result<ExtendedKey> deriveSecp256k1(std::span<const std::uint8_t> seed, std::span<const std::uint32_t> path) {
    auto node = secp256k1MasterKey(seed);
    if (!node) return node;
    for (const std::uint32_t index : path) {
        auto child = secp256k1ChildKey(*node, index);
        if (!child) return child;
        node = std::move(child);
    }
    return node;
}

}  // namespace mistrova::accounts::phrase
