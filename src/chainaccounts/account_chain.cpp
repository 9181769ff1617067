/*
 * Answers a chain's account calls by passing them on: key work goes to the accounts picked at
 * construction, names to shared functions that are not told the chain kind. The text that comes
 * back is returned unchanged.
 */
#include "chainaccounts/account_chain.h"

#include <utility>

#include "common/account_names.h"
#include "common/config.h"
#include "common/msg.h"

namespace mistrova {

// The kind serves only to pick the accounts; no method below branches on it.
AccountChain::AccountChain(chainaccounts::ChainKind kind, std::string nodeSetting)
    : accounts_(chainaccounts::accountsOf(kind)), nodeSetting_(std::move(nodeSetting)) {}

// Tests only that the setting is not empty, without contacting a node, so Success does not mean
// that one answers.
std::string AccountChain::CheckNode() { return configValue(nodeSetting_).empty() ? GetResult(MsgCode::NodeNotConfigured) : GetResult(MsgCode::Success); }

std::string AccountChain::NewAccount(const std::string& pass, const std::string& walletName) {
    return accounts_.create(pass, walletName);
}

std::string AccountChain::GetAccounts() { return accounts_.list(); }

// Names are kept for address texts of either kind in one database.
std::string AccountChain::ChangeAccountName(const std::string& address, const std::string& name) {
    return changeAccountName(address, name);
}

std::string AccountChain::GetAccountName(const std::string& address) { return getAccountName(address); }

std::string AccountChain::ImportAccount(const std::string& pa, const std::string& name, const std::string& kk) {
    return accounts_.importKey(pa, name, kk);
}

std::string AccountChain::ExportAccount(const std::string& add, const std::string& pa) {
    // The address comes first here, while importKey takes pa first; all are plain strings, so a
    // swapped pair would still compile.
    return accounts_.exportKey(add, pa);
}

// The chain type text plays no part; the password rules are the page's.
std::string AccountChain::ChangeAccountPass(const std::string& /*atype*/, const std::string& address,
                                            const std::string& oldPass, const std::string& newPass) {
    return accounts_.changePassword(address, oldPass, newPass);
}

}  // namespace mistrova
