/*
 * Hands account creation to the shared newNamedAccount, adding only this family's key store,
 * possibly null.
 */
#include "common/account_names.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

std::string EthChain::NewAccount(const std::string& pass, const std::string& walletName) {
    return newNamedAccount(ethchain::keyStore(), pass, walletName);
}

}  // namespace mistrova
