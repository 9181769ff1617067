#pragma once
// The account functions and the node check of a chain, the same for both
// kinds: each is one call into the chain's ChainAccounts. A chain derives
// from this and adds its node operations.
#include <string>

#include "chainaccounts/chain_kinds.h"
#include "common/unsupported_chain.h"

namespace mistrova {

class AccountChain : public UnsupportedChain {
public:
    // The accounts of the kind; nodeSetting: the settings member that holds
    // the chain's node address.
    AccountChain(chainaccounts::ChainKind kind, std::string nodeSetting);

    // Whether a node address is set; the node itself is not contacted.
    std::string CheckNode() override;

    // Accounts: create, list, name, import, export, change password.
    std::string NewAccount(const std::string& pass, const std::string& walletName) override;
    std::string GetAccounts() override;
    std::string ChangeAccountName(const std::string& address, const std::string& name) override;
    std::string GetAccountName(const std::string& address) override;
    std::string ImportAccount(const std::string& pa, const std::string& name, const std::string& kk) override;
    std::string ExportAccount(const std::string& add, const std::string& pa) override;
    std::string ChangeAccountPass(const std::string& atype, const std::string& address, const std::string& oldPass,
                                  const std::string& newPass) override;

private:
    chainaccounts::ChainAccounts& accounts_;
    std::string nodeSetting_;
};

}  // namespace mistrova
