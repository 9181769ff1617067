/*
 * Keeps one ChainStore for Solana, which Init hands to openChainStore with a Solana adapter and
 * the accessors read.
 */
#include "solchain/init.h"

#include <memory>

#include "accounts/sol/sol_chain_adapter.h"
#include "accounts/keystore/chain_store.h"

namespace mistrova::solchain {
namespace {

// Built on first use, so an accessor called before Init finds a default-made store.
accounts::keystore::ChainStore& state() {
    static accounts::keystore::ChainStore store;
    return store;
}

}  // namespace

void Init(const std::string& dir) {
    accounts::keystore::openChainStore(state(), dir, "sol", std::make_shared<accounts::sol::SolChainAdapter>());
}

accounts::keystore::KeyStore* keyStore() { return state().ks.get(); }
const std::string& accountdir() { return state().accountdir; }
const std::string& exportdir() { return state().exportdir; }

}  // namespace mistrova::solchain
