#pragma once
// The account-name records of the settings database, shared by both chain
// kinds: key = address text, value = the name. Names are unique over every
// value in the database, so a name is never borne by two accounts of
// either kind.
#include <string>
#include <vector>

#include "accounts/account.h"

namespace mistrova::accounts::keystore {
class KeyStore;
}

namespace mistrova {

// Gives an account that was just created or imported its name. Answers the
// operation's envelope: Success, AccountCreatedNameTaken when the name is
// taken, AccountCreatedNameNotWritten when the database cannot be opened or
// written. The account stays either way.
[[nodiscard]] std::string nameNewAccount(const std::string& address, const std::string& name);

// Creates an account in ks under the password (taken as given; the page
// applies its own rules) and names it: the envelope of nameNewAccount, or
// AccountCreationFailed when no key store exists or the key cannot be made and stored.
[[nodiscard]] std::string newNamedAccount(accounts::keystore::KeyStore* ks, const std::string& pass,
                                          const std::string& walletName);

// {"accounts":[{"type":type,"address","name","qr"}...]} in the given order,
// a missing name as the empty text; "qr" is the address's QR code as an
// image data URL (common/address_qr.h). The empty text for no accounts.
[[nodiscard]] std::string accountsList(const std::string& type, const std::vector<accounts::AccountPtr>& accounts);

// The envelope of a rename: Success, NameExists when the name is taken (also
// by this very account), DatabaseWriteFailed when the database cannot be opened or written or the
// address is a key the settings database keeps for its own records.
[[nodiscard]] std::string changeAccountName(const std::string& address, const std::string& name);

// The stored name, or the empty text ("get name err" when there is none).
[[nodiscard]] std::string getAccountName(const std::string& address);

}  // namespace mistrova
