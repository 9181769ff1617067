#pragma once
// The one reader of decimal digit texts. Every amount or integer a person or
// a page writes is read here, always in base 10: a leading "0" is a zero, not
// an octal prefix, and nothing else (sign, space, "0x", exponent) is a digit.
#include <boost/multiprecision/cpp_int.hpp>
#include <string>
#include <string_view>

#include "base/error.h"

namespace mistrova {

using BigInteger = boost::multiprecision::cpp_int;

// Longest digit text accepted: enough for any 256-bit value (78 digits) with
// room for leading zeros, small enough that no text costs real work.
inline constexpr std::size_t kMaxDecimalDigits = 100;

// "0".."9" only, at least one, at most kMaxDecimalDigits; leading zeros are
// allowed and mean nothing.
[[nodiscard]] Result<BigInteger> parseDecimalDigits(std::string_view digits);

// As parseDecimalDigits with one optional leading "-" or "+".
[[nodiscard]] Result<BigInteger> parseSignedDecimal(std::string_view text);

// The digits without their leading zeros ("0" for zero); the text must be
// digits only.
[[nodiscard]] std::string withoutLeadingZeros(std::string_view digits);

}  // namespace mistrova
