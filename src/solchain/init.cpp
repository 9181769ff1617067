#include "solchain/init.h"

#include <memory>

#include "accounts/sol/sol_chain_adapter.h"
#include "accounts/keystore/scrypt_cost.h"
#include "base/diagnostics.h"
#include "base/fs.h"

namespace mistrova::solchain {
namespace {

struct State {
    std::string accountdir;
    std::string exportdir;
    std::unique_ptr<accounts::keystore::KeyStore> ks;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Init(const std::string& dir) {
    State& s = state();
    const std::string accountsRoot = dir + "/account/";
    s.accountdir = accountsRoot + "sol/";
    s.exportdir = dir + "/export/";
    s.ks.reset();

    if (auto ok = makePrivateDir(accountsRoot); !ok) {
        diag("create accountsRoot dir error:" + ok.error().message);
        return;
    }
    if (auto ok = makePrivateDir(s.accountdir); !ok) {
        diag("create eth account dir error:" + ok.error().message);
        return;
    }
    if (auto ok = makePrivateDir(s.exportdir); !ok) diag("create export dir error:" + ok.error().message);

    const auto cost = accounts::keystore::keyFileScryptCost();
    s.ks = accounts::keystore::NewKeyStore(s.accountdir, cost.n, cost.p,
                                           std::make_shared<accounts::sol::SolChainAdapter>());
}

accounts::keystore::KeyStore* keyStore() { return state().ks.get(); }
const std::string& accountdir() { return state().accountdir; }
const std::string& exportdir() { return state().exportdir; }

}  // namespace mistrova::solchain
