/*
 * Keeps the address as bytes rather than text, so the letter case given to Init no longer matters
 * when Cmp compares the checksummed forms.
 */
#include "accounts/eth/eth_account.h"

#include <algorithm>

#include "accounts/eth/address.h"

namespace mistrova::accounts::eth {

// Also true before Init, since address_ starts zeroed.
bool EthAccount::AddressIsNull() const {
    return std::all_of(address_.begin(), address_.end(), [](std::uint8_t b) { return b == 0; });
}

bool EthAccount::Cmp(const Account& other) const { return GetAddress() == other.GetAddress(); }

std::string EthAccount::GetAddress() const { return crypto::checksumAddress(address_); }

void EthAccount::Init(std::string_view address, const URL& url) {
    address_ = parseAddressLenient(address);
    url_ = url;
}

}  // namespace mistrova::accounts::eth
