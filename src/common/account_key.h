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

// The key file that signs and exports for the address text (exactly that
// text): KeyStore::SigningKeyFile, or null (also for a null key store).
// Both chain kinds sign, export and look accounts up through this one rule.
[[nodiscard]] accounts::AccountPtr signingKeyFile(accounts::keystore::KeyStore* ks, const std::string& add);

// Decrypts the signing key file of the address. Errors: noKeyStoreText();
// the text of AddressKeyMismatch for an unknown address (also written as "can not find
// account:" + add) or a file holding another address; the key store's own
// read or decryption error (a wrong password). The caller wipes the key.
[[nodiscard]] Result<accounts::KeyPtr> decryptAccountKey(accounts::keystore::KeyStore* ks, const std::string& add,
                                                        const std::string& pa);

// Re-encrypts every key file of the address under a new password
// (KeyStore::ChangePassword): success only when the old password opens none
// of them any more. Answers the envelope: Success, AccountNotExist for an
// address it does not hold, Failed with the reason otherwise (nothing changed, except when a file
// could not be renamed into place: the reason then names each file's password).
[[nodiscard]] std::string changeAccountPassword(accounts::keystore::KeyStore* ks, const std::string& address,
                                                const std::string& oldPass, const std::string& newPass);

}  // namespace mistrova
