#pragma once
// Token amounts as the pages write them: whole base units.
#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace mistrova::solchain::spl {

// Decimal digits only, read in base 10, at most 2^64-1: a point ("1.5"),
// a sign, a space or a larger value is refused, never rounded or wrapped.
[[nodiscard]] Result<std::uint64_t> parseTokenAmount(std::string_view text);

}  // namespace mistrova::solchain::spl
