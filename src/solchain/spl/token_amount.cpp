/*
 * Turns decimal text into a 64-bit count, testing the range before the cast, which would otherwise
 * wrap.
 */
#include "solchain/spl/token_amount.h"

#include <limits>
#include <string>

#include "base/decimal.h"

namespace mistrova::solchain::spl {

Result<std::uint64_t> parseTokenAmount(std::string_view text) {
    // At most 40 characters are echoed, so a long input cannot swell the error text.
    const std::string prefix = "invalid amount \"" + std::string(text.substr(0, 40)) + "\": ";
    auto value = parseDecimalDigits(text);
    if (!value) return fail(prefix + value.error().message + " (whole base units only)");
    if (*value > std::numeric_limits<std::uint64_t>::max()) {
        return fail(prefix + "above 18446744073709551615 base units");
    }
    return static_cast<std::uint64_t>(*value);
}

}  // namespace mistrova::solchain::spl
