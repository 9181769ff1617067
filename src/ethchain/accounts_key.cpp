#include "ethchain/accounts_key.h"

#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/passphrase.h"
#include "base/diagnostics.h"
#include "common/msg.h"
#include "ethchain/init.h"

namespace mistrova::ethchain {
namespace {

// The last account in key-store order with exactly this address text.
accounts::AccountPtr lastAccountWithAddress(accounts::keystore::KeyStore& ks, const std::string& add) {
    accounts::AccountPtr found;
    for (const auto& account : ks.Accounts()) {
        if (account->GetAddress() == add) found = account;
    }
    return found;
}

}  // namespace

std::string noKeyStoreText() { return "the key folder could not be made, no key store is open"; }

Result<accounts::Secp256k1PrivateKey> getKey(const std::string& add, const std::string& pa) {
    auto* ks = keyStore();
    if (ks == nullptr) return fail(noKeyStoreText());
    const accounts::AccountPtr account = lastAccountWithAddress(*ks, add);
    if (!account) {
        diag("can not find account:" + add);
        return fail(GetMsgByCode(10));
    }
    auto keyJson = accounts::keystore::readWholeFile(account->GetUrl().Path);
    if (!keyJson) return fail(keyJson.error());
    auto key = accounts::keystore::DecryptKey(*keyJson, pa, ks->adapter());
    if (!key) return fail(key.error());

    struct WipeOnExit {
        accounts::Key& key;
        ~WipeOnExit() { key.ZeroKey(); }
    } wipeOnExit{**key};

    if ((*key)->GetStringAddress() != add) return fail(GetMsgByCode(10));
    const auto* secp = std::get_if<accounts::Secp256k1PrivateKey>(&(*key)->GetPrivateKey());
    if (secp == nullptr) return fail(GetMsgByCode(8));
    return accounts::Secp256k1PrivateKey{secp->scalar.clone(), secp->publicKey};
}

void zeroKey(accounts::Secp256k1PrivateKey& key) { wipe(key.scalar.data(), key.scalar.size()); }

}  // namespace mistrova::ethchain
