#pragma once
// Standard Base64 (RFC 4648, with padding): how transactions go to a node
// and how a node sends account data back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace mistrova::crypto {

[[nodiscard]] std::string base64Encode(std::span<const std::uint8_t> data);

// Strict: the standard alphabet, a length that is a multiple of four, at
// most two "=" and only at the end, unused bits zero. Anything else fails.
[[nodiscard]] Result<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace mistrova::crypto
