#pragma once
// Ed25519 (RFC 8032) for Solana keys, through libsodium, and a point check
// that follows the curve equation rather than libsodium's stricter rules.
#include <array>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::crypto {

using Ed25519Signature = std::array<std::uint8_t, 64>;

// The 64-byte private key (seed || public key) for a 32-byte seed.
[[nodiscard]] Result<SecureBytes> ed25519KeyFromSeed(std::span<const std::uint8_t> seed32);

// Pure Ed25519 over the message itself. The public half of the key is
// taken as given, not recomputed from the seed.
[[nodiscard]] Result<Ed25519Signature> ed25519Sign(std::span<const std::uint8_t> privateKey64,
                                                   std::span<const std::uint8_t> message);

[[nodiscard]] bool ed25519Verify(std::span<const std::uint8_t> publicKey32, std::span<const std::uint8_t> message,
                                 std::span<const std::uint8_t> signature64);

// True when the 32 bytes decode as a point of Edwards25519: the y value may
// be non-canonical (at or above p) and small-order points count as points.
[[nodiscard]] bool isOnCurve(std::span<const std::uint8_t> encoded);

}  // namespace mistrova::crypto
