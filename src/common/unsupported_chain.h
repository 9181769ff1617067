#pragma once
// A chain on which every operation answers Failed with "not support".
// Chains derive from it and override what they offer; what they do not
// offer keeps this clear failure.
#include "common/bchain.h"

namespace mistrova {

class UnsupportedChain : public Bchain {
public:
    std::string ChangeAccountName(const std::string& address, const std::string& name) override;
    std::string ChangeAccountPass(const std::string& atype, const std::string& address, const std::string& oldPass, const std::string& newPass) override;
    std::string CheckNode() override;
    std::string DeleteContract(const std::string& address) override;
    std::string DeployContract(const std::string& from, const std::string& file, const std::string& pass, const std::string& funcAbi, const std::string& param) override;
    std::string DeployEstimate(const std::string& from, const std::string& conFile, const std::string& funcAbi, const std::string& param) override;
    std::string ExportAccount(const std::string& add, const std::string& pa) override;
    std::string GetAbiFile() override;
    std::string GetAccountName(const std::string& address) override;
    std::string GetAccounts() override;
    std::string GetBalance(const std::string& add) override;
    std::string GetBinFile() override;
    std::string GetContract() override;
    std::string GetContractBalance(const std::string& assetType, const std::string& conAddr, const std::string& ownerAddr) override;
    std::string GetFee() override;
    std::string ImportAccount(const std::string& pa, const std::string& name, const std::string& kk) override;
    std::string ImportContract(const std::string& cons) override;
    std::string InvokeContract(const std::string& from, const std::string& conAddr, const std::string& abiFile, const std::string& funcName, const std::string& param, const std::string& pass) override;
    std::string InvokeEstimate(const std::string& from, const std::string& conAddr, const std::string& funcAbi, const std::string& param) override;
    std::string LoadABI(const std::string& file) override;
    std::string NewAccount(const std::string& pass, const std::string& walletName) override;
    std::string QueryTx(const std::string& hs) override;
    std::string ReadContract(const std::string& from, const std::string& to, const std::string& abiFile, const std::string& funcName, const std::string& paremters) override;
    std::string Signature(const std::string& info) override;
    std::string SignatureVerify(const std::string& info) override;
    std::string Transfer(const std::string& from, const std::string& to, const std::string& value, const std::string& pass) override;
    std::string PreviewSend(const std::string& name, const std::string& args) override;
    std::string SendPreviewed(const std::string& id, const std::string& pass) override;

protected:
    [[nodiscard]] static std::string notSupported();
};

}  // namespace mistrova
