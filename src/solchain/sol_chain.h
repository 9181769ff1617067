#pragma once
// The Solana chain. Contract deployment, estimates, message signatures and
// bytecode files are not offered here: they keep the "not support" answers.
// Its "contracts" are SPL token mints.
#include "chainaccounts/account_chain.h"

namespace mistrova {

class SolChain : public AccountChain {
public:
    SolChain() : AccountChain(chainaccounts::ChainKind::Sol, "solAddress") {}

    // Node operations: SOL transfers, balances, the fee, transaction lookup.
    std::string Transfer(const std::string& from, const std::string& to, const std::string& value,
                         const std::string& pass) override;
    std::string GetBalance(const std::string& add) override;
    std::string GetFee() override;
    std::string QueryTx(const std::string& hs) override;

    // SPL mints: the registry, the ABI sources, the token functions by name
    // and token balances.
    std::string ImportContract(const std::string& cons) override;
    std::string GetContract() override;
    std::string DeleteContract(const std::string& address) override;
    std::string LoadABI(const std::string& file) override;
    std::string GetAbiFile() override;
    std::string ReadContract(const std::string& from, const std::string& conAdd, const std::string& abiFile,
                             const std::string& funcName, const std::string& paremters) override;
    std::string InvokeContract(const std::string& from, const std::string& conAdd, const std::string& abiFile,
                               const std::string& funcName, const std::string& param,
                               const std::string& pass) override;
    std::string GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                   const std::string& ownerAddr) override;

    // The confirmation of a send: the exact message of a SOL transfer or an
    // SPL write, previewed, then signed and sent as it was shown.
    std::string PreviewSend(const std::string& name, const std::string& args) override;
    std::string SendPreviewed(const std::string& id, const std::string& pass) override;
};

}  // namespace mistrova
