#pragma once
// The chain interface: 28 text operations, implemented by EthChain and
// SolChain. It sits here, below both chains, so that each chain can
// implement it and ServerAPI (above them) can forward to it.
#include <string>

namespace mistrova {

class Bchain {
public:
    virtual ~Bchain() = default;

    virtual std::string ChangeAccountName(const std::string& address, const std::string& name) = 0;
    virtual std::string ChangeAccountPass(const std::string& atype, const std::string& address,
                                          const std::string& oldPass, const std::string& newPass) = 0;
    virtual std::string CheckNode() = 0;
    virtual std::string DeleteContract(const std::string& address) = 0;
    virtual std::string DeployContract(const std::string& from, const std::string& file,
                                       const std::string& pass, const std::string& funcAbi,
                                       const std::string& param) = 0;
    virtual std::string DeployEstimate(const std::string& from, const std::string& conFile,
                                       const std::string& funcAbi, const std::string& param) = 0;
    virtual std::string ExportAccount(const std::string& add, const std::string& pa) = 0;
    virtual std::string GetAbiFile() = 0;
    virtual std::string GetAccountName(const std::string& address) = 0;
    virtual std::string GetAccounts() = 0;
    virtual std::string GetBalance(const std::string& add) = 0;
    virtual std::string GetBinFile() = 0;
    virtual std::string GetContract() = 0;
    virtual std::string GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                           const std::string& ownerAddr) = 0;
    virtual std::string GetFee() = 0;
    virtual std::string ImportAccount(const std::string& pa, const std::string& name,
                                      const std::string& kk) = 0;
    virtual std::string ImportContract(const std::string& cons) = 0;
    virtual std::string InvokeContract(const std::string& from, const std::string& conAddr,
                                       const std::string& abiFile, const std::string& funcName,
                                       const std::string& param, const std::string& pass) = 0;
    virtual std::string InvokeEstimate(const std::string& from, const std::string& conAddr,
                                       const std::string& funcAbi, const std::string& param) = 0;
    virtual std::string LoadABI(const std::string& file) = 0;
    virtual std::string NewAccount(const std::string& pass, const std::string& walletName) = 0;
    virtual std::string QueryTx(const std::string& hs) = 0;
    virtual std::string ReadContract(const std::string& from, const std::string& to,
                                     const std::string& abiFile, const std::string& funcName,
                                     const std::string& paremters) = 0;
    virtual std::string Signature(const std::string& info) = 0;
    virtual std::string SignatureVerify(const std::string& info) = 0;
    virtual std::string Transfer(const std::string& from, const std::string& to,
                                 const std::string& value, const std::string& pass) = 0;

    // The confirmation of a send: the exact transaction a sending function
    // would sign (name: "doTransfer", "doInvokeContract" or
    // "doDeployContract"; args: the JSON list of its arguments without the
    // password), and the signing and sending of exactly that transaction.
    virtual std::string PreviewSend(const std::string& name, const std::string& args) = 0;
    virtual std::string SendPreviewed(const std::string& id, const std::string& pass) = 0;
};

}  // namespace mistrova
