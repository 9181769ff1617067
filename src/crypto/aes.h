#pragma once
// AES-128 in counter mode (key files, data space) and CBC decryption (the
// old version-1 key files). Outputs may be key material, so they are wiping buffers.
#include <cstdint>
#include <span>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::crypto {

// Counter mode with the IV as the initial 128-bit big-endian counter block;
// encryption and decryption are the same operation. Key 16 bytes, IV 16 bytes.
[[nodiscard]] Result<SecureBytes> aes128CtrXor(std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> input,
                                               std::span<const std::uint8_t> iv);

// Raw CBC decryption without removing padding; the caller checks it.
// The input must be a whole number of 16-byte blocks.
[[nodiscard]] Result<SecureBytes> aes128CbcDecrypt(std::span<const std::uint8_t> key,
                                                   std::span<const std::uint8_t> cipherText,
                                                   std::span<const std::uint8_t> iv);

}  // namespace mistrova::crypto
