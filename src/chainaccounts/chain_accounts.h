#pragma once
// The accounts of one chain kind: its folders and key store, kept for the
// life of the process, and the account operations the pages call (create,
// list, import, export, password change) with their answers. Both chain
// kinds run this one code path; their differences are the AccountKind data.
#include <string>

#include "accounts/account.h"
#include "accounts/keystore/chain_store.h"
#include "accounts/keystore/keystore.h"
#include "chainaccounts/account_kind.h"

namespace mistrova::chainaccounts {

class ChainAccounts {
public:
    explicit ChainAccounts(AccountKind kind);

    // Makes dir + "/account/", its kind's key folder and dir + "/export/"
    // (mode 0700) and opens the key store over the key folder. When the
    // account or key folder cannot be made, no key store exists.
    void open(const std::string& dir);

    // The key store, or null before open or after its failure.
    [[nodiscard]] accounts::keystore::KeyStore* keyStore() const { return store_.ks.get(); }
    // dir + "/account/" + kind + "/" and dir + "/export/", ending with "/".
    [[nodiscard]] const std::string& accountdir() const { return store_.accountdir; }
    [[nodiscard]] const std::string& exportdir() const { return store_.exportdir; }

    // The key file that signs, exports and changes password for the address
    // text (exactly that text), or null: the one rule of signingKeyFile.
    [[nodiscard]] accounts::AccountPtr signingAccount(const std::string& address) const;

    // A new account under the password, named (newNamedAccount's answer).
    [[nodiscard]] std::string create(const std::string& pass, const std::string& name);
    // {"accounts":[...]} with the kind's name as "type"; the empty text for
    // none or without a key store.
    [[nodiscard]] std::string list() const;
    // Stores the key the text holds under the password and names it. A
    // refused text answers the kind's refusedKeyCode with the reason; a key
    // already held is answered as the kind's heldKey says; code 1 with the
    // reason when there is no key store or the key file cannot be written.
    [[nodiscard]] std::string importKey(const std::string& pass, const std::string& name, const std::string& keyText);
    // Writes the kind's export text of the address's key to exportdir() +
    // address. Code 1 with the reason of decryptAccountKey, or the text of
    // code 8 for a key of another kind; then writeExportFile's answer.
    [[nodiscard]] std::string exportKey(const std::string& address, const std::string& pass) const;
    // changeAccountPassword's answer: every key file of the address or none.
    [[nodiscard]] std::string changePassword(const std::string& address, const std::string& oldPass,
                                             const std::string& newPass);

private:
    AccountKind kind_;
    accounts::keystore::ChainStore store_;
};

}  // namespace mistrova::chainaccounts
