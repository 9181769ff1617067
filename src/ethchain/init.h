#pragma once
// Start-up of the Ethereum family: its key, account and export folders and
// its key store, kept for the life of the process.
#include <string>

#include "accounts/keystore/keystore.h"

namespace mistrova::ethchain {

// Makes dir + "/account/", its "eth/" key folder and dir + "/export/" (mode
// 0700) and opens the key store over the key folder. When the account or key
// folder cannot be made, no key store exists and keyStore() stays null.
void Init(const std::string& dir);

// The Ethereum key store, or null before Init or after its failure.
[[nodiscard]] accounts::keystore::KeyStore* keyStore();
// dir + "/account/eth/" and dir + "/export/", ending with "/".
[[nodiscard]] const std::string& accountdir();
[[nodiscard]] const std::string& exportdir();

}  // namespace mistrova::ethchain
