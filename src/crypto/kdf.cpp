#include "crypto/kdf.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <string>

#include "crypto/random.h"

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
    ensureSodium();
    SecureBytes out(dklen);
    if (crypto_pwhash_scryptsalsa208sha256_ll(nonNull(password), password.size(), nonNull(salt), salt.size(), n,
                                              static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(p),
                                              out.data(), out.size()) != 0) {
        return fail("scrypt: derivation failed");
    }
    return out;
}

Result<SecureBytes> pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                     std::uint64_t iterations, std::uint64_t dklen) {
    if (auto ok = checkPbkdf2Params(iterations, dklen); !ok) return fail(ok.error());
    SecureBytes out(dklen);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(nonNull(password)), static_cast<int>(password.size()),
                          nonNull(salt), static_cast<int>(salt.size()), static_cast<int>(iterations),
                          EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
        return fail("pbkdf2: derivation failed");
    }
    return out;
}

}  // namespace mistrova::crypto
