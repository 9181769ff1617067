#pragma once
// secp256k1 keys for the Ethereum family (libsecp256k1 with its recovery
// module): key generation, public keys, recoverable signatures and recovery.
#include <array>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "base/secure_bytes.h"
#include "crypto/random.h"

namespace mistrova::crypto {

// Uncompressed public point without the 0x04 tag: X then Y, big-endian.
using PublicKey64 = std::array<std::uint8_t, 64>;
// R (32) || S (32) || V (1, 0 or 1).
using RecoverableSignature = std::array<std::uint8_t, 65>;

// Errors: "invalid length, need 256 bits", "invalid private key, >=N",
// "invalid private key, zero or negative".
[[nodiscard]] Status checkSecp256k1Secret(std::span<const std::uint8_t> secret);

// A fresh valid 32-byte secret drawn from the source (redrawn in the
// vanishingly rare case it falls outside the group order).
[[nodiscard]] SecureBytes generateSecp256k1Secret(RandomSource& random);

[[nodiscard]] Result<PublicKey64> secp256k1PublicKey(std::span<const std::uint8_t> secret);

// The 33-byte compressed public point (0x02 or 0x03 tag, then X).
using CompressedPublicKey = std::array<std::uint8_t, 33>;
[[nodiscard]] Result<CompressedPublicKey> secp256k1CompressedPublicKey(std::span<const std::uint8_t> secret);

// (secret + tweak) mod n, for key derivation. Errors: a secret outside the
// group, a tweak at or above n, or a sum of zero (the caller skips that index).
[[nodiscard]] Result<SecureBytes> secp256k1AddTweak(std::span<const std::uint8_t> secret,
                                                    std::span<const std::uint8_t> tweak32);

// Deterministic (RFC 6979) signature with a low S over a 32-byte hash.
[[nodiscard]] Result<RecoverableSignature> signRecoverable(std::span<const std::uint8_t> hash32,
                                                           std::span<const std::uint8_t> secret);

[[nodiscard]] Result<PublicKey64> recoverPublicKey(std::span<const std::uint8_t> hash32,
                                                   std::span<const std::uint8_t> signature65);

}  // namespace mistrova::crypto
