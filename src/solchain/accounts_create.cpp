/*
 * Creates a named account in the Solana key store through the shared account helper.
 */
#include "common/account_names.h"
#include "solchain/sol_chain.h"
#include "solchain/init.h"

namespace mistrova {

std::string SolChain::NewAccount(const std::string& pass, const std::string& walletName) {
    return newNamedAccount(solchain::keyStore(), pass, walletName);
}

}  // namespace mistrova
