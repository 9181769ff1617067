/*
 * Shifts the decimal point nine places between SOL text and lamports.
 */
#include "solchain/lamports.h"

#include <limits>

#include "base/decimal.h"
#include "common/amount.h"

namespace mistrova::solchain {

Result<std::uint64_t> solTolam(const std::string& sol) {
    auto digits = ToSmall(kSolDecimals, sol);
    if (!digits) return fail(digits.error());
    auto value = parseDecimalDigits(*digits);
    // Checked before the cast, which would keep just the low 64 bits: 18446744073.709551616 SOL
    // would become 0.
    if (!value || *value > std::numeric_limits<std::uint64_t>::max()) return fail("bad number");
    return static_cast<std::uint64_t>(*value);
}

std::string lamToSol(std::uint64_t lamports) { return ToBig(kSolDecimals, std::to_string(lamports)); }

}  // namespace mistrova::solchain
