#pragma once
// The Ethereum family's accounts as its node operations use them: the key
// file that signs for an address text (EIP-55 with "0x"; another letter case
// does not match) and the key store that signs with it.
#include <string>

#include "accounts/account.h"
#include "accounts/keystore/keystore.h"

namespace mistrova::ethchain {

// The key file that signs and exports for the address when several hold it
// (ChainAccounts::signingAccount, the rule of the export, the password
// change and the other chain kind), or null (also when no key store exists).
[[nodiscard]] accounts::AccountPtr findAccount(const std::string& address);

// The key store, or null before start-up opened it or after its failure.
[[nodiscard]] accounts::keystore::KeyStore* keyStore();

}  // namespace mistrova::ethchain
