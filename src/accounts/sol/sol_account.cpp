/*
 * Holds a Solana address as decoded bytes, encoding it to Base58 on request; equality ignores the
 * URL.
 */
#include "accounts/sol/sol_account.h"

#include "base/diagnostics.h"
#include "crypto/base58.h"

namespace mistrova::accounts::sol {

bool SolAccount::Cmp(const Account& other) const { return GetAddress() == other.GetAddress(); }

std::string SolAccount::GetAddress() const { return crypto::base58Encode(address_); }

void SolAccount::Init(std::string_view address, const URL& url) {
    auto bytes = crypto::base58Decode(address);
    if (!bytes) {
        diag("init solaccount error:" + bytes.error().message);
        return;
    }
    // Assigned only after decoding succeeded, so address and URL change together.
    address_ = std::move(*bytes);
    url_ = url;
}

}  // namespace mistrova::accounts::sol
