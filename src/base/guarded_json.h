#pragma once
// Guarded JSON reading for texts from outside (node answers, ABI files,
// argument texts): the size and the nesting are capped before the parser
// sees the text, so a text nested a hundred thousand levels deep cannot
// exhaust the stack in the recursive parse, copy or dump of the value.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/error.h"

namespace mistrova {

inline constexpr std::size_t kMaxGuardedJsonText = 8u << 20;
inline constexpr std::size_t kMaxGuardedJsonDepth = 64;

// True when arrays and objects nest at most maxDepth deep (strings skipped).
[[nodiscard]] bool jsonNestingWithin(std::string_view text, std::size_t maxDepth);

// The parsed text, or a failure saying why it is not acceptable JSON.
[[nodiscard]] Result<nlohmann::json> parseGuardedJson(std::string_view text,
                                                      std::size_t maxDepth = kMaxGuardedJsonDepth);

}  // namespace mistrova
