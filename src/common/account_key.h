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

// Re-encrypts the key file of the last account whose address text equals
// address under a new password. The key store decrypts with the old one
// before it writes anything, so a wrong one leaves the file as it was.
// Answers the envelope: code 0, 43 for an address it does not hold, 1 with
// the reason otherwise.
[[nodiscard]] std::string changeAccountPassword(accounts::keystore::KeyStore* ks, const std::string& address,
                                                const std::string& oldPass, const std::string& newPass);

}  // namespace mistrova
