#include "ethchain/preview_sign.h"

#include "ethchain/account_lookup.h"

namespace mistrova::ethchain {

Result<ethtypes::SignedDynamicFeeTx> signPreviewed(const accounts::Account& account, std::string_view password,
                                                   const ethtypes::DynamicFeeTx& tx) {
    accounts::keystore::KeyStore* store = keyStore();
    if (store == nullptr) return fail("no key store");
    return store->SignTxWithPassphrase(account, password, tx, tx.chainId);
}

}  // namespace mistrova::ethchain
