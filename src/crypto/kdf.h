#pragma once
// Password-based key derivation: scrypt (our ROMix over OpenSSL's
// PBKDF2-HMAC-SHA256, its table from the shared ScryptBufferPool) and
// PBKDF2-HMAC-SHA256 (OpenSSL). Parameters come from key files that anyone
// may hand us, so they are checked against fixed ceilings before anything
// is allocated.
#include <cstdint>
#include <span>

#include "base/error.h"
#include "base/secure_bytes.h"
#include "crypto/romix.h"

namespace mistrova::crypto {

// Working memory of scrypt (128 * r * N bytes for the table, 128 * r * p for
// the blocks and 256 * r for the working pair, all held at once) above this
// is refused: 1 GiB, four times the cost we write.
inline constexpr std::uint64_t kMaxScryptMemory = std::uint64_t{1} << 30;
// N * r * p above this is refused: 32 times the cost we write (about half a
// minute), so a file with a huge p cannot occupy the machine for hours.
inline constexpr std::uint64_t kMaxScryptWork = std::uint64_t{1} << 26;
// PBKDF2 work (iterations times 32-byte output blocks) above this is refused
// (the published files use 262144 iterations for one block).
inline constexpr std::uint64_t kMaxPbkdf2Iterations = 10'000'000;
// Derived lengths outside [32, 1024] are refused: the key files need 32.
inline constexpr std::uint64_t kMinDerivedKeyLength = 32;
inline constexpr std::uint64_t kMaxDerivedKeyLength = 1024;

// Cheap checks only; no derivation, no allocation.
[[nodiscard]] Status checkScryptParams(std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint64_t dklen);
[[nodiscard]] Status checkPbkdf2Params(std::uint64_t iterations, std::uint64_t dklen);

[[nodiscard]] Result<SecureBytes> scrypt(std::span<const std::uint8_t> password,
                                         std::span<const std::uint8_t> salt,
                                         std::uint64_t n, std::uint64_t r, std::uint64_t p,
                                         std::uint64_t dklen);

// The same derivation with a chosen ROMix kernel (one of
// availableRomixKernels()), so tests can hold every kernel against the reference.
[[nodiscard]] Result<SecureBytes> scryptWithKernel(RomixKernel kernel, std::span<const std::uint8_t> password,
                                                   std::span<const std::uint8_t> salt, std::uint64_t n,
                                                   std::uint64_t r, std::uint64_t p, std::uint64_t dklen);

// Benchmarks only: while one lives, scrypt() runs libsodium's derivation (the
// one the program used before), so both costs can be shown in one run.
class ScopedLibsodiumScryptForBench {
public:
    ScopedLibsodiumScryptForBench();
    ~ScopedLibsodiumScryptForBench();
    ScopedLibsodiumScryptForBench(const ScopedLibsodiumScryptForBench&) = delete;
    ScopedLibsodiumScryptForBench& operator=(const ScopedLibsodiumScryptForBench&) = delete;

private:
    bool previous_;
};

[[nodiscard]] Result<SecureBytes> pbkdf2HmacSha256(std::span<const std::uint8_t> password,
                                                   std::span<const std::uint8_t> salt,
                                                   std::uint64_t iterations, std::uint64_t dklen);

}  // namespace mistrova::crypto
