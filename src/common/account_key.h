#pragma once
// Reading one account's key back with its password, for the operations of
// either chain kind that need the key itself rather than a signature.
#include <string>

#include "accounts/account.h"
#include "accounts/key.h"
#include "base/error.h"

namespace mistrova::accounts::keystore {
class KeyStore;
}

namespace mistrova {

// The detail the account operations give when start-up could not make the
// key folder, so that no key store exists.
[[nodiscard]] std::string noKeyStoreText();

// The last account in key-store order whose address text equals add
// exactly, or null (also for a null key store).
[[nodiscard]] accounts::AccountPtr lastAccountWithAddress(accounts::keystore::KeyStore* ks, const std::string& add);

// Decrypts the key file of that account. Errors: noKeyStoreText(); the text
// of code 10 for an unknown address (also written as "can not find
// account:" + add) or a file holding another address; the key store's own
// read or decryption error (a wrong password). The caller wipes the key.
[[nodiscard]] Result<accounts::KeyPtr> decryptAccountKey(accounts::keystore::KeyStore* ks, const std::string& add,
                                                        const std::string& pa);

}  // namespace mistrova
