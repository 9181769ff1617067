/*
 * Lays out the folders of one chain kind under a home folder and opens its key store there. With
 * dir "/h" and kind "k", keys go to "/h/account/k/" and exports to "/h/export/".
 */
#include "accounts/keystore/chain_store.h"

#include "accounts/keystore/scrypt_cost.h"
#include "base/diagnostics.h"
#include "base/fs.h"

namespace mistrova::accounts::keystore {

void openChainStore(ChainStore& store, const std::string& dir, const std::string& kind,
                    std::shared_ptr<const IChainAdapter> adapter) {
    const std::string accountsRoot = dir + "/account/";
    store.accountdir = accountsRoot + kind + "/";
    store.exportdir = dir + "/export/";
    // Cleared before the first early return, so both failing paths below leave ks null.
    store.ks.reset();

    if (auto ok = makePrivateDir(accountsRoot); !ok) {
        diag("create accountsRoot dir error:" + ok.error().message);
        return;
    }
    if (auto ok = makePrivateDir(store.accountdir); !ok) {
        // Both kinds write the same line here, as the first kind always has.
        diag("create eth account dir error:" + ok.error().message);
        return;
    }
    // No return here: the key store opened below does not use the export folder.
    if (auto ok = makePrivateDir(store.exportdir); !ok) diag("create export dir error:" + ok.error().message);

    const auto cost = keyFileScryptCost();
    store.ks = NewKeyStore(store.accountdir, cost.n, cost.p, std::move(adapter));
}

}  // namespace mistrova::accounts::keystore
