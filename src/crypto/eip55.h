#pragma once
// Ethereum-family addresses: derivation from a public key and the EIP-55
// mixed-case check-sum text.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "crypto/secp256k1.h"

namespace mistrova::crypto {

using Address20 = std::array<std::uint8_t, 20>;

// Last 20 bytes of Keccak-256 of the 64-byte public point.
[[nodiscard]] Address20 addressFromPublicKey(const PublicKey64& pub);

// "0x" + 40 digits, letters upper-cased where the hash of the lowercase
// digits has a nibble of 8 or more.
[[nodiscard]] std::string checksumAddress(std::span<const std::uint8_t, 20> address);

}  // namespace mistrova::crypto
