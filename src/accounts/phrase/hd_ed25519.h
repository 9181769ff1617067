#pragma once
// Hierarchical derivation of Ed25519 keys from a seed (SLIP-10): hardened
// indexes only, as the curve allows. Solana's m/44'/501'/i'/0'.
#include <cstdint>
#include <span>

#include "accounts/phrase/extended_key.h"
#include "base/error.h"

namespace mistrova::accounts::phrase {

// HMAC-SHA512("ed25519 seed", seed).
[[nodiscard]] ExtendedKey ed25519MasterKey(std::span<const std::uint8_t> seed);

// Error: an index below 0x80000000 (Ed25519 has no normal derivation).
[[nodiscard]] Result<ExtendedKey> ed25519ChildKey(const ExtendedKey& parent, std::uint32_t index);

[[nodiscard]] Result<ExtendedKey> deriveEd25519(std::span<const std::uint8_t> seed,
                                                std::span<const std::uint32_t> path);

}  // namespace mistrova::accounts::phrase
