#pragma once
// The one place where a previewed transaction meets the key store: its
// fields are signed exactly as they were shown, for their own chain id.
#include <string_view>

#include "accounts/account.h"
#include "base/error.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain {

[[nodiscard]] Result<ethchain::tx::SignedDynamicFeeTx> signPreviewed(const accounts::Account& account,
                                                                 std::string_view password,
                                                                 const ethchain::tx::DynamicFeeTx& tx);

}  // namespace mistrova::ethchain
