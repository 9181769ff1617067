/*
 * Walks a derivation path from a seed: one HMAC gives the master node, and each index then
 * replaces the current node with its child, computed under the parent's chain code.
 */
#include "accounts/phrase/hd_ed25519.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "accounts/hd.h"
#include "crypto/sha2.h"

namespace mistrova::accounts::phrase {
namespace {

constexpr std::string_view kMasterKeyLabel = "ed25519 seed";

}  // namespace

ExtendedKey ed25519MasterKey(std::span<const std::uint8_t> seed) {
    const auto label = std::span(reinterpret_cast<const std::uint8_t*>(kMasterKeyLabel.data()), kMasterKeyLabel.size());
    return splitHalves(crypto::hmacSha512(label, seed));
}

Result<ExtendedKey> ed25519ChildKey(const ExtendedKey& parent, std::uint32_t index) {
    if (index < kHardenedBit) return fail("Ed25519 derives hardened indexes only, not " + std::to_string(index));
    // 0x00 || key || index, big-endian.
    SecureBytes data(37);
    // Offset 1 leaves byte 0 for the prefix: 1 + 32 key bytes + 4 index bytes make 37.
    std::copy(parent.key.span().begin(), parent.key.span().end(), data.data() + 1);
    // Index 0x8000002C is written as 80 00 00 2C.
    data[33] = static_cast<std::uint8_t>(index >> 24);
    data[34] = static_cast<std::uint8_t>(index >> 16);
    data[35] = static_cast<std::uint8_t>(index >> 8);
    data[36] = static_cast<std::uint8_t>(index);
    return splitHalves(crypto::hmacSha512(parent.chainCode.span(), data.span()));
}

Result<ExtendedKey> deriveEd25519(std::span<const std::uint8_t> seed, std::span<const std::uint32_t> path) {
    // An empty path returns this master node; one index that is not hardened fails the whole path.
    Result<ExtendedKey> node = ed25519MasterKey(seed);
    for (const std::uint32_t index : path) {
        auto child = ed25519ChildKey(*node, index);
        if (!child) return child;
        node = std::move(child);
    }
    return node;
}

}  // namespace mistrova::accounts::phrase
