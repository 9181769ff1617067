#include "chainaccounts/chain_accounts.h"

#include <utility>

#include "base/wipe_on_exit.h"
#include "common/account_key.h"
#include "common/account_names.h"
#include "common/export_file.h"
#include "common/msg.h"

namespace mistrova::chainaccounts {

ChainAccounts::ChainAccounts(AccountKind kind) : kind_(std::move(kind)) {}

void ChainAccounts::open(const std::string& dir) {
    accounts::keystore::openChainStore(store_, dir, kind_.name, kind_.adapter);
}

accounts::AccountPtr ChainAccounts::signingAccount(const std::string& address) const {
    return signingKeyFile(keyStore(), address);
}

std::string ChainAccounts::create(const std::string& pass, const std::string& name) {
    return newNamedAccount(keyStore(), pass, name);
}

std::string ChainAccounts::list() const {
    auto* ks = keyStore();
    if (ks == nullptr) return "";
    return accountsList(kind_.name, ks->Accounts());
}

std::string ChainAccounts::importKey(const std::string& pass, const std::string& name, const std::string& keyText) {
    auto key = kind_.keyFromText(keyText);
    if (!key) return GetResult(kind_.refusedKeyCode, key.error().message);
    accounts::Key& k = **key;
    const WipeOnExit wipeOnExit([&k] { k.ZeroKey(); });

    auto* ks = keyStore();
    if (ks == nullptr) return GetResult(MsgCode::Failed, noKeyStoreText());
    const std::string address = k.GetStringAddress();
    const bool refuseHeld = kind_.heldKey == HeldKeyImport::Refused;
    // A refused key we already hold keeps its key file and its name.
    if (refuseHeld && ks->HasAddress(address)) return GetResult(MsgCode::AccountExists);

    auto imported = ks->ImportKey(k, pass);
    if (!imported) {
        // Code 0 must mean stored and named: a key file that could not be
        // written is a failure of its own.
        if (!imported.error().is(ErrorKind::alreadyExists)) return GetResult(MsgCode::Failed, imported.error().message);
        if (refuseHeld) return GetResult(MsgCode::AccountExists);
    }
    return nameNewAccount(address, name);
}

std::string ChainAccounts::exportKey(const std::string& address, const std::string& pass) const {
    auto key = decryptAccountKey(keyStore(), address, pass);
    if (!key) return GetResult(MsgCode::Failed, key.error().message);
    const WipeOnExit wipeOnExit([&key] { (*key)->ZeroKey(); });
    const auto text = kind_.exportText((*key)->GetPrivateKey());
    if (!text) return GetResult(MsgCode::Failed, GetMsgByCode(MsgCode::KeyFileReadFailed));
    // address is now the exact address text of one of our accounts, so it
    // cannot lead the path out of the export folder.
    return writeExportFile(exportdir(), address, *text);
}

std::string ChainAccounts::changePassword(const std::string& address, const std::string& oldPass,
                                          const std::string& newPass) {
    return changeAccountPassword(keyStore(), address, oldPass, newPass);
}

}  // namespace mistrova::chainaccounts
