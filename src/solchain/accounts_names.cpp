/*
 * Lists, renames and looks up accounts through the shared name helpers.
 */
#include "common/account_names.h"
#include "solchain/init.h"
#include "solchain/sol_chain.h"

namespace mistrova {

std::string SolChain::GetAccounts() {
    auto* ks = solchain::keyStore();
    // Without a key store the answer is an empty text, not an error result.
    if (ks == nullptr) return "";
    return accountsList("sol", ks->Accounts());
}

std::string SolChain::ChangeAccountName(const std::string& address, const std::string& name) {
    return changeAccountName(address, name);
}

std::string SolChain::GetAccountName(const std::string& address) { return getAccountName(address); }

}  // namespace mistrova
