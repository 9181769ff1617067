#pragma once
// Guarded JSON reading for texts from outside (ABI files, argument texts):
// the size and the nesting are capped before the parser sees the text, so a
// text nested a hundred thousand levels deep cannot exhaust the stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/error.h"

namespace mistrova::abi {

inline constexpr std::size_t kMaxJsonText = 8u << 20;
inline constexpr std::size_t kMaxJsonDepth = 64;

// The parsed text, or a failure saying why it is not acceptable JSON.
[[nodiscard]] Result<nlohmann::json> parseGuardedJson(std::string_view text,
                                                      std::size_t maxDepth = kMaxJsonDepth);

}  // namespace mistrova::abi
