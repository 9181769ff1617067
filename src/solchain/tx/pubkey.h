#pragma once
// Solana public keys (addresses, program ids), block hashes and signatures
// as raw bytes, and their strict Base58 reading.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace mistrova::solchain::tx {

using PublicKey = std::array<std::uint8_t, 32>;
using Hash = std::array<std::uint8_t, 32>;  // a block hash
using Signature = std::array<std::uint8_t, 64>;

// Exactly 32 bytes of Base58 (Bitcoin alphabet): an empty text, a foreign
// character or another length is refused, never padded or cut. Errors name
// the fault ("invalid public key: ... decodes to 31 bytes, 32 expected").
[[nodiscard]] Result<PublicKey> parsePublicKey(std::string_view text);
// As parsePublicKey for an address a transaction pays or uses; the failure
// names its role ("receiver address \"…\": …") for the page.
[[nodiscard]] Result<PublicKey> parseRoleKey(const std::string& text, const char* role);
[[nodiscard]] Result<Hash> parseHash(std::string_view text);
// Exactly 64 bytes: a transaction signature, the transaction's id.
[[nodiscard]] Result<Signature> parseSignature(std::string_view text);

[[nodiscard]] std::string toBase58(const PublicKey& key);
[[nodiscard]] std::string toBase58(const Signature& signature);

}  // namespace mistrova::solchain::tx
