#pragma once
// The folders and the key store of one chain kind, opened once at start-up
// and kept for the life of the process.
#include <memory>
#include <string>

#include "accounts/chain_adapter.h"
#include "accounts/keystore/keystore.h"

namespace mistrova::accounts::keystore {

struct ChainStore {
    std::string accountdir;  // dir + "/account/" + kind + "/"
    std::string exportdir;   // dir + "/export/"
    std::unique_ptr<KeyStore> ks;  // null when the key folder could not be made
};

// Makes dir + "/account/", its kind + "/" key folder and dir + "/export/"
// (mode 0700) and opens the key store at the key-file cost. A folder that
// cannot be made writes its line ("create accountsRoot dir error:",
// "create eth account dir error:" for the key folder of either kind, "create
// export dir error:"); without the account or key folder no key store is opened.
void openChainStore(ChainStore& store, const std::string& dir, const std::string& kind,
                    std::shared_ptr<const IChainAdapter> adapter);

}  // namespace mistrova::accounts::keystore
