/*
 * Makes a key pair with libsodium and answers both halves as Base58 text.
 */
#include "support/solana_keypair.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "crypto/base58.h"

namespace mistrova::testing {

nlohmann::json newSolanaKeypair() {
    // Repeated calls are fine: libsodium answers 1 when already started, and only a negative value
    // means failure.
    if (::sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    ::crypto_sign_keypair(publicKey.data(), secretKey.data());
    // Encoded before the raw secret bytes are wiped below.
    nlohmann::json pair = {{"secretKey", crypto::base58Encode(secretKey)}, {"publicKey", crypto::base58Encode(publicKey)}};
    ::sodium_memzero(secretKey.data(), secretKey.size());
    return pair;
}

}  // namespace mistrova::testing
