#pragma once
// Ether text <-> wei, exactly: the decimal point moves, nothing is rounded.
#include <string>

#include "base/error.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain {

inline constexpr int kEtherDecimals = 18;

// "bad number" for anything that is not a plain non-negative decimal with at
// most 18 fractional digits, or that does not fit 256 bits: such text would
// otherwise be sent as another amount than the one written.
[[nodiscard]] Result<ethchain::tx::U256> etherTowei(const std::string& ether);
[[nodiscard]] std::string weiToether(const ethchain::tx::U256& wei);

}  // namespace mistrova::ethchain
