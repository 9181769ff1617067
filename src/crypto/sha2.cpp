#include "crypto/sha2.h"

#include <openssl/evp.h>
#include <sodium.h>

#include "base/wipe_on_exit.h"
#include "crypto/random.h"

namespace mistrova::crypto {

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    ensureSodium();
    Sha256Digest out{};
    crypto_hash_sha256(out.data(), data.data(), data.size());
    return out;
}

SecureBytes hmacSha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    ensureSodium();
    // The state holds the key's pads: wiped before it goes out of scope.
    crypto_auth_hmacsha512_state state;
    const WipeOnExit wipeState([&state] { wipe(&state, sizeof state); });
    SecureBytes out(crypto_auth_hmacsha512_BYTES);
    crypto_auth_hmacsha512_init(&state, key.data(), key.size());
    crypto_auth_hmacsha512_update(&state, message.data(), message.size());
    crypto_auth_hmacsha512_final(&state, out.data());
    return out;
}

Result<SecureBytes> pbkdf2HmacSha512(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                     std::uint32_t iterations, std::size_t dklen) {
    SecureBytes out(dklen);
    // OpenSSL takes a null pointer for an empty password as an error on some versions.
    static const char empty = 0;
    const char* pass = password.empty() ? &empty : reinterpret_cast<const char*>(password.data());
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha512(), static_cast<int>(dklen), out.data()) != 1) {
        return fail("PBKDF2-HMAC-SHA512 failed");
    }
    return out;
}

}  // namespace mistrova::crypto
