/*
 * Finds an account's key by its address text and either decrypts it or moves it to a new password.
 * Decryption uses the one file signingKeyFile picks, while a password change covers every key file
 * of the address. A null key store is answered with null or an error, so callers may pass
 * keyStore() on unchecked.
 */
#include "common/account_key.h"

#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/keystore.h"
#include "accounts/keystore/passphrase.h"
#include "base/diagnostics.h"
#include "common/msg.h"

namespace mistrova {

std::string noKeyStoreText() { return "the key folder could not be made, no key store is open"; }

accounts::AccountPtr signingKeyFile(accounts::keystore::KeyStore* ks, const std::string& add) {
    return ks == nullptr ? nullptr : ks->SigningKeyFile(add);
}

Result<accounts::KeyPtr> decryptAccountKey(accounts::keystore::KeyStore* ks, const std::string& add,
                                          const std::string& pa) {
    if (ks == nullptr) return fail(noKeyStoreText());
    const accounts::AccountPtr account = signingKeyFile(ks, add);
    if (!account) {
        diag("can not find account:" + add);
        return fail(GetMsgByCode(MsgCode::AddressKeyMismatch));
    }
    auto keyJson = accounts::keystore::readWholeFile(account->GetUrl().Path);
    if (!keyJson) return fail(keyJson.error());
    auto key = accounts::keystore::DecryptKey(*keyJson, pa, ks->adapter());
    if (!key) return fail(key.error());
    // What the file really held is known only after decryption. On a mismatch the key is wiped
    // here, because the caller receives just an error and has nothing left to wipe.
    if ((*key)->GetStringAddress() != add) {
        (*key)->ZeroKey();
        return fail(GetMsgByCode(MsgCode::AddressKeyMismatch));
    }
    return key;
}

std::string changeAccountPassword(accounts::keystore::KeyStore* ks, const std::string& address,
                                  const std::string& oldPass, const std::string& newPass) {
    if (ks == nullptr) return GetResult(MsgCode::Failed, noKeyStoreText());
    if (ks->KeyFilesOf(address).empty()) return GetResult(MsgCode::AccountNotExist);
    if (auto changed = ks->ChangePassword(address, oldPass, newPass); !changed) {
        return GetResult(MsgCode::Failed, changed.error().message);
    }
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
