#pragma once
// Lenient reading of Ethereum-family address text: an optional 0x, any
// letter case, odd lengths, and too short or too long input all give an
// address (never an error), so that lookups ignore case and prefix.
#include <string_view>

#include "crypto/eip55.h"

namespace mistrova::accounts::eth {

[[nodiscard]] crypto::Address20 parseAddressLenient(std::string_view text);

}  // namespace mistrova::accounts::eth
