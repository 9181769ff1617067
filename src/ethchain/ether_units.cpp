/*
 * Converts between ether text and integer wei by moving the decimal point in digit strings, with
 * no floating point anywhere.
 */
#include "ethchain/ether_units.h"

#include "base/decimal.h"
#include "common/amount.h"

namespace mistrova::ethchain {

Result<ethchain::tx::U256> etherTowei(const std::string& ether) {
    auto wei = ToSmall(kEtherDecimals, ether);
    if (!wei) return fail(wei.error());
    if (wei->empty()) return ethchain::tx::U256(0);  // "0.0": a zero amount
    // Parsed into a wider integer first, so the range test sees the true value before the
    // narrowing cast.
    auto value = parseDecimalDigits(*wei);
    // Beyond 2^256 - 1 the amount would wrap around: refuse it.
    if (!value || *value > std::numeric_limits<ethchain::tx::U256>::max()) return fail("bad number");
    return static_cast<ethchain::tx::U256>(*value);
}

std::string weiToether(const ethchain::tx::U256& wei) { return ToBig(kEtherDecimals, wei.str()); }

}  // namespace mistrova::ethchain
