#pragma once
// The chain of the Ethereum family (Ethereum, Polygon, Pharos).
#include "chainaccounts/account_chain.h"

namespace mistrova {

class EthChain : public AccountChain {
public:
    // "ethAddress" decides for all three networks of the family.
    EthChain() : AccountChain(chainaccounts::ChainKind::Eth, "ethAddress") {}

    // Node operations: transfers, balances, fees, transaction lookup.
    std::string Transfer(const std::string& from, const std::string& to, const std::string& value,
                         const std::string& pass) override;
    std::string GetBalance(const std::string& add) override;
    std::string GetFee() override;
    std::string QueryTx(const std::string& hs) override;

    // Contracts: the registry, ABI and bytecode files, deployment and calls.
    std::string ImportContract(const std::string& cons) override;
    std::string GetContract() override;
    std::string DeleteContract(const std::string& address) override;
    std::string LoadABI(const std::string& file) override;
    std::string GetAbiFile() override;
    std::string GetBinFile() override;
    std::string DeployContract(const std::string& from, const std::string& file, const std::string& pass,
                               const std::string& funcAbi, const std::string& param) override;
    std::string DeployEstimate(const std::string& from, const std::string& conFile, const std::string& funcAbi,
                               const std::string& param) override;
    std::string ReadContract(const std::string& from, const std::string& to, const std::string& abiFile,
                             const std::string& funcName, const std::string& paremters) override;
    std::string InvokeContract(const std::string& from, const std::string& conAddr, const std::string& abiFile,
                               const std::string& funcName, const std::string& param,
                               const std::string& pass) override;
    std::string InvokeEstimate(const std::string& from, const std::string& conAddr, const std::string& funcAbi,
                               const std::string& param) override;
    std::string GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                   const std::string& ownerAddr) override;

    // The confirmation of a send: the exact transaction that doTransfer,
    // doInvokeContract or doDeployContract would sign, kept for a while
    // under an id, and the sending of exactly that transaction.
    std::string PreviewSend(const std::string& name, const std::string& args) override;
    std::string SendPreviewed(const std::string& id, const std::string& pass) override;

    // Message signatures.
    std::string Signature(const std::string& info) override;
    std::string SignatureVerify(const std::string& info) override;
};

}  // namespace mistrova
