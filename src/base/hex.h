#pragma once
// Hexadecimal text <-> bytes. Lowercase on output; either case on input.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace mistrova {

[[nodiscard]] std::string toHex(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string toHex(std::string_view bytes);

// Refuses odd lengths and non-hex characters; no "0x" prefix is accepted.
[[nodiscard]] Result<std::vector<std::uint8_t>> fromHex(std::string_view text);

// Accepts an optional "0x"/"0X" prefix.
[[nodiscard]] Result<std::vector<std::uint8_t>> fromHexPrefixed(std::string_view text);

[[nodiscard]] bool hasHexPrefix(std::string_view text);

}  // namespace mistrova
