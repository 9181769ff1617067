#pragma once
// Base58 with the Bitcoin alphabet (no check sum): Solana addresses and keys.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace mistrova::crypto {

[[nodiscard]] std::string base58Encode(std::span<const std::uint8_t> data);

// Errors: "zero length string" for empty text; "invalid base58 digit ('c')"
// for the first character outside the alphabet.
[[nodiscard]] Result<std::vector<std::uint8_t>> base58Decode(std::string_view text);

}  // namespace mistrova::crypto
