#pragma once
// The key-store account whose address text equals the caller's exactly
// (EIP-55 with "0x"; another letter case does not match).
#include <string>

#include "accounts/account.h"

namespace mistrova::ethchain {

// The first matching account, or null (also when no key store exists).
[[nodiscard]] accounts::AccountPtr findAccount(const std::string& address);

}  // namespace mistrova::ethchain
