/*
 * Reads address text into 20 bytes in two ways. parseAddressLenient has no error path and gives an
 * address for whatever it is handed, while parseAddressStrict tests for empty text, foreign
 * characters, digit count and checksum, in that order, and reports the first that fails.
 */
#include "accounts/eth/address.h"

#include <algorithm>
#include <cctype>

#include "base/hex.h"

namespace mistrova::accounts::eth {

// The copy relies on fixedBytesLenient giving no more than the 20 bytes asked for.
crypto::Address20 parseAddressLenient(std::string_view text) {
    crypto::Address20 out{};
    const auto bytes = fixedBytesLenient(text, out.size());
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

namespace {

// Digits 0 to 9 have no case, so an address without letters counts as neither upper nor lower.
bool hasUpper(std::string_view digits) {
    return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}

bool hasLower(std::string_view digits) {
    return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

}  // namespace

Result<crypto::Address20> parseAddressStrict(std::string_view text) {
    if (text.empty()) return fail("the address is empty");
    std::string_view digits = text;
    if (hasHexPrefix(digits)) digits.remove_prefix(2);
    const bool allHex = std::all_of(digits.begin(), digits.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!allHex) return fail("the address \"" + std::string(text) + "\" holds a character that is not a hexadecimal digit");
    // A bare "0x" gets this far, as an empty run of digits passes the test above, and is reported
    // as having 0 digits.
    if (digits.size() != 40) {
        return fail("the address \"" + std::string(text) + "\" has " + std::to_string(digits.size()) +
                    " hexadecimal digits instead of 40");
    }
    auto bytes = fromHex(digits);
    if (!bytes) return fail(bytes.error());
    crypto::Address20 out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
    // All lowercase or all uppercase carries no checksum; mixed case must match it.
    if (hasUpper(digits) && hasLower(digits) && crypto::checksumAddress(out).substr(2) != digits) {
        return fail("the address \"" + std::string(text) + "\" has a wrong EIP-55 checksum (a letter's case is off)");
    }
    return out;
}

}  // namespace mistrova::accounts::eth
