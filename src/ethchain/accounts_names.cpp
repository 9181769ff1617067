/*
 * Forwards the account list and the name operations to the shared helpers; only the list needs the
 * key store.
 */
#include "common/account_names.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {

std::string EthChain::GetAccounts() {
    auto* ks = ethchain::keyStore();
    // Without a key store the answer is empty text, not an envelope.
    if (ks == nullptr) return "";
    return accountsList("eth", ks->Accounts());
}

std::string EthChain::ChangeAccountName(const std::string& address, const std::string& name) {
    return changeAccountName(address, name);
}

std::string EthChain::GetAccountName(const std::string& address) { return getAccountName(address); }

}  // namespace mistrova
