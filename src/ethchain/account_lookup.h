#pragma once
// The key-store account that signs for an address text (EIP-55 with "0x";
// another letter case does not match).
#include <string>

#include "accounts/account.h"

namespace mistrova::ethchain {

// The key file that signs and exports for the address when several hold it
// (the rule of signingKeyFile, shared with the export, the password change
// and the other chain kind), or null (also when no key store exists).
[[nodiscard]] accounts::AccountPtr findAccount(const std::string& address);

}  // namespace mistrova::ethchain
