#pragma once
// An independent, unbounded reading of a node's quantity text ("0x1a"),
// for the targets' properties: a quantity the product accepts must be
// exactly the number its digits spell, so nothing wraps past 256 bits or
// is cut short.
#include <cctype>
#include <optional>
#include <string>

#include "base/decimal.h"

namespace mistrova::fuzz {

// The digits after "0x" as a number of any size; nullopt when the text is
// not "0x" followed by hex digits.
inline std::optional<BigInteger> exactQuantity(const std::string& text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    BigInteger value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return std::nullopt;
        const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace mistrova::fuzz
