#include "crypto/kdf.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <atomic>
#include <climits>
#include <string>

#include "crypto/random.h"
#include "crypto/scrypt_buffer_pool.h"

namespace mistrova::crypto {
namespace {

// A non-null pointer for empty inputs: the libraries declare their
// arguments non-null even when the length is zero.
const std::uint8_t* nonNull(std::span<const std::uint8_t> data) {
    static const std::uint8_t empty = 0;
    return data.empty() ? &empty : data.data();
}

Status checkDerivedLength(std::uint64_t dklen) {
    if (dklen < kMinDerivedKeyLength) {
        return fail("derived key length " + std::to_string(dklen) + " is below " +
                    std::to_string(kMinDerivedKeyLength));
    }
    if (dklen > kMaxDerivedKeyLength) {
        return fail("derived key length " + std::to_string(dklen) + " exceeds " +
                    std::to_string(kMaxDerivedKeyLength));
    }
    return {};
}

// Threads: any (atomic); a test switch for the reference implementation.
std::atomic<bool> g_libsodiumScrypt{false};

// PBKDF2-HMAC-SHA256 into out, for any output length scrypt needs (its
// 128·r·p-byte blocks go far past the key-file ceiling of 1024 bytes).
Status pbkdf2Into(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                  std::uint64_t iterations, std::span<std::uint8_t> out) {
    if (password.size() > INT_MAX || salt.size() > INT_MAX || out.size() > INT_MAX || iterations > INT_MAX) {
        return fail("pbkdf2: input too long");
    }
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(nonNull(password)), static_cast<int>(password.size()),
                          nonNull(salt), static_cast<int>(salt.size()), static_cast<int>(iterations),
                          EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
        return fail("pbkdf2: derivation failed");
    }
    return {};
}

Result<SecureBytes> libsodiumScrypt(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                    std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint64_t dklen) {
    ensureSodium();
    SecureBytes out(dklen);
    if (crypto_pwhash_scryptsalsa208sha256_ll(nonNull(password), password.size(), nonNull(salt), salt.size(), n,
                                              static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(p),
                                              out.data(), out.size()) != 0) {
        return fail("scrypt: derivation failed");
    }
    return out;
}

}  // namespace

Status checkScryptParams(std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint64_t dklen) {
    if (n < 2 || (n & (n - 1)) != 0) return fail("scrypt: N must be > 1 and a power of 2");
    if (r == 0 || p == 0) return fail("scrypt: r and p must be positive");
    // All the memory scrypt takes at once: 128·r·N for the table, 128·r·p for
    // the blocks and 256·r for the working pair, together. Each product is
    // checked by division first so the check itself cannot overflow.
    const std::uint64_t blocks = kMaxScryptMemory / 128;  // 128-byte units we allow
    if (r > blocks || n > blocks / r || p > blocks / r || n + p + 2 > blocks / r) {
        return fail("scrypt: parameters need more than " + std::to_string(kMaxScryptMemory >> 20) +
                    " MiB of memory");
    }
    if (n * r > kMaxScryptWork || p > kMaxScryptWork / (n * r)) {
        return fail("scrypt: parameters exceed the work limit");
    }
    return checkDerivedLength(dklen);
}

Status checkPbkdf2Params(std::uint64_t iterations, std::uint64_t dklen) {
    if (iterations == 0) return fail("pbkdf2: iteration count must be positive");
    if (auto length = checkDerivedLength(dklen); !length) return length;
    // Each 32-byte block of the output costs the full iteration count.
    const std::uint64_t blocks = (dklen + 31) / 32;
    if (iterations > kMaxPbkdf2Iterations / blocks) {
        return fail("pbkdf2: iteration count " + std::to_string(iterations) + " exceeds " +
                    std::to_string(kMaxPbkdf2Iterations / blocks));
    }
    return {};
}

Result<SecureBytes> scrypt(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                           std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint64_t dklen) {
    if (auto ok = checkScryptParams(n, r, p, dklen); !ok) return fail(ok.error());
    if (g_libsodiumScrypt.load()) return libsodiumScrypt(password, salt, n, r, p, dklen);
    return scryptWithKernel(bestRomixKernel(), password, salt, n, r, p, dklen);
}

// RFC 7914: B = PBKDF2(P, S, 1, p·128·r); each 128·r-byte part of B through
// ROMix; the key = PBKDF2(P, B, 1, dklen). The parts share one table, and the
// table goes back to the pool (wiped) before the last PBKDF2.
Result<SecureBytes> scryptWithKernel(RomixKernel kernel, std::span<const std::uint8_t> password,
                                     std::span<const std::uint8_t> salt, std::uint64_t n, std::uint64_t r,
                                     std::uint64_t p, std::uint64_t dklen) {
    if (auto ok = checkScryptParams(n, r, p, dklen); !ok) return fail(ok.error());
    const std::uint64_t blockBytes = 128 * r;
    SecureBytes blocks(blockBytes * p);
    if (auto spread = pbkdf2Into(password, salt, 1, blocks.span()); !spread) return fail(spread.error());
    {
        auto table = ScryptBufferPool::shared().acquire(romixTableBytes(r, n));
        if (!table) return fail(table.error());
        SecureBytes work(romixWorkBytes(r));
        for (std::uint64_t i = 0; i < p; ++i) romix(kernel, blocks.data() + i * blockBytes, r, n, table->data(), work.data());
    }
    SecureBytes out(dklen);
    if (auto key = pbkdf2Into(password, blocks.span(), 1, out.span()); !key) return fail(key.error());
    return out;
}

ScopedLibsodiumScryptForBench::ScopedLibsodiumScryptForBench() : previous_(g_libsodiumScrypt.exchange(true)) {}

ScopedLibsodiumScryptForBench::~ScopedLibsodiumScryptForBench() { g_libsodiumScrypt = previous_; }

Result<SecureBytes> pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                     std::uint64_t iterations, std::uint64_t dklen) {
    if (auto ok = checkPbkdf2Params(iterations, dklen); !ok) return fail(ok.error());
    SecureBytes out(dklen);
    if (auto key = pbkdf2Into(password, salt, iterations, out.span()); !key) return fail(key.error());
    return out;
}

}  // namespace mistrova::crypto
