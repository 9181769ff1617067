#pragma once
// Solana key pairs made in the test process from a seed of 32 equal bytes:
// no node or script is needed to make a key.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/base58.h"
#include "crypto/ed25519.h"

namespace mistrova::testing {

struct SolPair {
    std::string secret;   // Base58 of the 64 bytes seed || public key
    std::string address;  // Base58 of the public key
};

inline SolPair solPair(std::uint8_t seedByte) {
    auto key = crypto::ed25519KeyFromSeed(std::vector<std::uint8_t>(32, seedByte));
    if (!key) throw std::runtime_error(key.error().message);
    const std::span<const std::uint8_t> all(key->data(), key->size());
    return {crypto::base58Encode(all), crypto::base58Encode(all.subspan(32))};
}

}  // namespace mistrova::testing
