#pragma once
// Start-up of Solana: its key and export folders and its key store, kept
// for the life of the process.
#include <string>

#include "accounts/keystore/keystore.h"

namespace mistrova::solchain {

// Makes dir + "/account/", its "sol/" key folder and dir + "/export/" (mode
// 0700) and opens the key store over the key folder. When the account or key
// folder cannot be made, no key store exists and keyStore() stays null.
void Init(const std::string& dir);

// The Solana key store, or null before Init or after its failure.
[[nodiscard]] accounts::keystore::KeyStore* keyStore();
// dir + "/account/sol/" and dir + "/export/", ending with "/".
[[nodiscard]] const std::string& accountdir();
[[nodiscard]] const std::string& exportdir();

}  // namespace mistrova::solchain
