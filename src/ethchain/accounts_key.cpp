/*
 * Hands out a copy of an account's secp256k1 private key once its password has decrypted it; the
 * caller owns that copy and clears it with zeroKey.
 */
#include "ethchain/accounts_key.h"

#include "accounts/key.h"
#include "common/account_key.h"
#include "common/msg.h"
#include "ethchain/init.h"

namespace mistrova::ethchain {

Result<accounts::Secp256k1PrivateKey> getKey(const std::string& add, const std::string& pa) {
    auto key = decryptAccountKey(keyStore(), add, pa);
    if (!key) return fail(key.error());
    const accounts::ZeroKeyOnExit wipeOnExit(**key);

    const auto* secp = std::get_if<accounts::Secp256k1PrivateKey>(&(*key)->GetPrivateKey());
    if (secp == nullptr) return fail(GetMsgByCode(8));
    // The scalar must be cloned, because wipeOnExit clears the decrypted key on return.
    return accounts::Secp256k1PrivateKey{secp->scalar.clone(), secp->publicKey};
}

void zeroKey(accounts::Secp256k1PrivateKey& key) { wipe(key.scalar.data(), key.scalar.size()); }

}  // namespace mistrova::ethchain
