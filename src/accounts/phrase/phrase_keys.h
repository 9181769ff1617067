#pragma once
// The accounts a seed gives on the paths the common wallets use:
// m/44'/60'/0'/0/i for the Ethereum family, m/44'/501'/i'/0' for Solana.
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::phrase {

// Indexes run below 2^31 (a Solana index is hardened).
inline constexpr std::uint32_t kIndexLimit = 0x80000000u;

[[nodiscard]] std::vector<std::uint32_t> ethPathAt(std::uint32_t index);
[[nodiscard]] std::vector<std::uint32_t> solPathAt(std::uint32_t index);

// The 32-byte secp256k1 secret of index i.
[[nodiscard]] Result<SecureBytes> ethSecretAt(std::span<const std::uint8_t> seed, std::uint32_t index);
// The 64-byte Ed25519 key (seed || public key) of index i.
[[nodiscard]] Result<SecureBytes> solKeyAt(std::span<const std::uint8_t> seed, std::uint32_t index);

}  // namespace mistrova::accounts::phrase
