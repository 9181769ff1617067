/*
 * Decrypts an account's key file and returns its Ed25519 key as a separate buffer.
 */
#include "solchain/accounts_key.h"

#include "accounts/key.h"
#include "common/account_key.h"
#include "common/msg.h"
#include "solchain/init.h"

namespace mistrova::solchain {

Result<accounts::Ed25519PrivateKey> getKey(const std::string& add, const std::string& pa) {
    auto key = decryptAccountKey(keyStore(), add, pa);
    if (!key) return fail(key.error());
    const accounts::ZeroKeyOnExit wipeOnExit(**key);

    const auto* ed = std::get_if<accounts::Ed25519PrivateKey>(&(*key)->GetPrivateKey());
    if (ed == nullptr) return fail(GetMsgByCode(8));
    // The clone is made before wipeOnExit runs, so zeroing the original leaves the caller's bytes
    // intact.
    return accounts::Ed25519PrivateKey{ed->key.clone()};
}

}  // namespace mistrova::solchain
