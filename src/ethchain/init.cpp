/*
 * Keeps one chain store for the whole process: Init fills it with the Ethereum adapter and the
 * accessors read that same object.
 */
#include "ethchain/init.h"

#include <memory>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/keystore/chain_store.h"

namespace mistrova::ethchain {
namespace {

accounts::keystore::ChainStore& state() {
    // Built on first use, so an accessor called before Init still finds an object.
    static accounts::keystore::ChainStore store;
    return store;
}

}  // namespace

void Init(const std::string& dir) {
    accounts::keystore::openChainStore(state(), dir, "eth", std::make_shared<accounts::eth::EthChainAdapter>());
}

accounts::keystore::KeyStore* keyStore() { return state().ks.get(); }
const std::string& accountdir() { return state().accountdir; }
const std::string& exportdir() { return state().exportdir; }

}  // namespace mistrova::ethchain
