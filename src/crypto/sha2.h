#pragma once
// SHA-2 digests the recovery phrases need: SHA-256 (the phrase checksum),
// HMAC-SHA512 (hierarchical key derivation) and PBKDF2-HMAC-SHA512 (the
// seed of a phrase). libsodium for the first two, OpenSSL for PBKDF2.
#include <array>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> data);

// 64 bytes: a key and a chain code when derivation splits it in halves.
[[nodiscard]] SecureBytes hmacSha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// dklen bytes. No ceiling here: the callers pass fixed costs, never a cost read from a file.
[[nodiscard]] Result<SecureBytes> pbkdf2HmacSha512(std::span<const std::uint8_t> password,
                                                   std::span<const std::uint8_t> salt,
                                                   std::uint32_t iterations, std::size_t dklen);

}  // namespace mistrova::crypto
