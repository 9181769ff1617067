#pragma once
// Reading Ethereum-family address text.
//
// Lenient reading (lookups): an optional 0x, any letter case, odd lengths,
// and too short or too long input all give an address (never an error), so
// that lookups ignore case and prefix.
//
// Strict reading (anything a transaction pays or calls): exactly 40
// hexadecimal digits after an optional "0x"; a mixed-case text must carry a
// correct EIP-55 checksum. A typo must never move money to another address.
#include <string_view>

#include "base/error.h"
#include "crypto/eip55.h"

namespace mistrova::accounts::eth {

[[nodiscard]] crypto::Address20 parseAddressLenient(std::string_view text);

// The failure text says what is wrong with the address.
[[nodiscard]] Result<crypto::Address20> parseAddressStrict(std::string_view text);

}  // namespace mistrova::accounts::eth
