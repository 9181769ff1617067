#pragma once
// Amounts as decimal digit texts: the decimal point moves, no floating point.
#include <string>

#include "base/error.h"

namespace mistrova {

// Base units -> whole units (moves the point unittag places left).
[[nodiscard]] std::string ToBig(int unittag, const std::string& wei);
// Whole units -> base units; "bad number" for anything that is not a plain
// decimal or would stand for a different amount (sign, exponent, too fine).
[[nodiscard]] Result<std::string> ToSmall(int unittag, const std::string& num);
// True when the text parses as a 64-bit floating-point number.
[[nodiscard]] bool IsNumber(const std::string& value);

}  // namespace mistrova
