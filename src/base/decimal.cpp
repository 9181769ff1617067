/*
 * Turns digit texts into big integers. The signed reader takes off one sign and leaves every other
 * check to the unsigned one.
 */
#include "base/decimal.h"

namespace mistrova {

Result<BigInteger> parseDecimalDigits(std::string_view digits) {
    if (digits.empty()) return fail("empty number");
    if (digits.size() > kMaxDecimalDigits) return fail("number too long");
    BigInteger value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return fail("invalid digit in number");
        // "042" runs through 0, 4 and 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

Result<BigInteger> parseSignedDecimal(std::string_view text) {
    bool negative = false;
    // Only one sign goes, so "+-5" fails on its second sign and a lone "-" as an empty number.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    auto value = parseDecimalDigits(text);
    if (!value) return value;
    if (negative) *value = -*value;
    return value;
}

std::string withoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    // Both "000" and an empty text end here as "0".
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

}  // namespace mistrova
