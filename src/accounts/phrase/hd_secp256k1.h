#pragma once
// Hierarchical derivation of secp256k1 keys from a seed (BIP-32), private
// keys only: the Ethereum family's m/44'/60'/0'/0/i.
#include <cstdint>
#include <span>

#include "accounts/phrase/extended_key.h"
#include "base/error.h"

namespace mistrova::accounts::phrase {

// HMAC-SHA512("Bitcoin seed", seed). Error: the left half is no valid key.
[[nodiscard]] Result<ExtendedKey> secp256k1MasterKey(std::span<const std::uint8_t> seed);

// The child at index (hardened at 0x80000000 and above). Error: the index
// gives no valid key (the caller moves on to the next index).
[[nodiscard]] Result<ExtendedKey> secp256k1ChildKey(const ExtendedKey& parent, std::uint32_t index);

// The master key, then each index of the path in turn.
[[nodiscard]] Result<ExtendedKey> deriveSecp256k1(std::span<const std::uint8_t> seed,
                                                  std::span<const std::uint32_t> path);

}  // namespace mistrova::accounts::phrase
