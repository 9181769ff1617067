/*
 * Signs a given transaction unchanged, failing first when no key store is available.
 */
#include "ethchain/preview_sign.h"

#include "ethchain/account_lookup.h"
#include "ethchain/tx_builders.h"

namespace mistrova::ethchain {

Result<tx::SignedDynamicFeeTx> signPreviewed(const accounts::Account& account, std::string_view password,
                                             const tx::DynamicFeeTx& tx) {
    accounts::keystore::KeyStore* store = keyStore();
    if (store == nullptr) return fail("no key store");
    // The chain id comes from the transaction itself, not from the current settings.
    return signTx(*store, account, password, tx, tx.chainId);
}

}  // namespace mistrova::ethchain
