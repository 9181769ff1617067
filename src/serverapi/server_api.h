/*
 * Passes each chain operation to the object held in Chain, so callers keep one lasting forwarder
 * while the chain behind it can be replaced. Each Do method reads Chain when called, hands over
 * its arguments in the same order and returns the chain's text unchanged; nothing is kept between
 * calls. A replacement made through setServer, SetServer or GetServer therefore applies from the
 * next Do call on.
 */
#pragma once
// The shared forwarder to the current chain (switched by pageservices/net_switch.h).
#include <memory>
#include <string>

#include "common/bchain.h"

namespace mistrova {

class ServerAPI {
public:
    // Must hold a chain before the first Do call, as each of them dereferences it directly. Shared
    // ownership lets the code that made the chain drop its own pointer while the forwarder keeps
    // the chain alive.
    std::shared_ptr<Bchain> Chain;

    // The former chain is released here and destroyed at once if nobody else holds it, so a switch
    // must not happen from inside one of that chain's own methods.
    void setServer(std::shared_ptr<Bchain> chain) { Chain = std::move(chain); }

    std::string DoChangeAccountName(const std::string& address, const std::string& name) { return Chain->ChangeAccountName(address, name); }
    std::string DoChangeAccountPass(const std::string& atype, const std::string& address, const std::string& oldPass, const std::string& newPass) { return Chain->ChangeAccountPass(atype, address, oldPass, newPass); }
    std::string DoCheckNode() { return Chain->CheckNode(); }
    std::string DoDeleteContract(const std::string& address) { return Chain->DeleteContract(address); }
    std::string DoDeployContract(const std::string& from, const std::string& file, const std::string& pass, const std::string& funcAbi, const std::string& param) { return Chain->DeployContract(from, file, pass, funcAbi, param); }
    std::string DoDeployEstimate(const std::string& from, const std::string& conFile, const std::string& funcAbi, const std::string& param) { return Chain->DeployEstimate(from, conFile, funcAbi, param); }
    std::string DoExportAccount(const std::string& add, const std::string& pa) { return Chain->ExportAccount(add, pa); }
    std::string DoGetAbiFile() { return Chain->GetAbiFile(); }
    std::string DoGetAccountName(const std::string& address) { return Chain->GetAccountName(address); }
    std::string DoGetAccounts() { return Chain->GetAccounts(); }
    std::string DoGetBalance(const std::string& add) { return Chain->GetBalance(add); }
    std::string DoGetBinFile() { return Chain->GetBinFile(); }
    std::string DoGetContract() { return Chain->GetContract(); }
    std::string DoGetContractBalance(const std::string& assetType, const std::string& conAddr, const std::string& ownerAddr) { return Chain->GetContractBalance(assetType, conAddr, ownerAddr); }
    std::string DoGetFee() { return Chain->GetFee(); }
    std::string DoImportAccount(const std::string& pa, const std::string& name, const std::string& kk) { return Chain->ImportAccount(pa, name, kk); }
    std::string DoImportContract(const std::string& cons) { return Chain->ImportContract(cons); }
    // Six neighbouring texts of one type: the compiler cannot notice two that are swapped, so the
    // order must match both Chain->InvokeContract and the a[0] to a[5] of the bound entry.
    std::string DoInvokeContract(const std::string& from, const std::string& conAddr, const std::string& abiFile, const std::string& funcName, const std::string& param, const std::string& pass) { return Chain->InvokeContract(from, conAddr, abiFile, funcName, param, pass); }
    std::string DoInvokeEstimate(const std::string& from, const std::string& conAddr, const std::string& funcAbi, const std::string& param) { return Chain->InvokeEstimate(from, conAddr, funcAbi, param); }
    std::string DoLoadABI(const std::string& file) { return Chain->LoadABI(file); }
    std::string DoNewAccount(const std::string& pass, const std::string& walletName) { return Chain->NewAccount(pass, walletName); }
    std::string DoQueryTx(const std::string& hs) { return Chain->QueryTx(hs); }
    std::string DoReadContract(const std::string& from, const std::string& to, const std::string& abiFile, const std::string& funcName, const std::string& paremters) { return Chain->ReadContract(from, to, abiFile, funcName, paremters); }
    std::string DoSignature(const std::string& info) { return Chain->Signature(info); }
    std::string DoSignatureVerify(const std::string& info) { return Chain->SignatureVerify(info); }
    std::string DoPreviewSend(const std::string& name, const std::string& args) { return Chain->PreviewSend(name, args); }
    std::string DoSendPreviewed(const std::string& id, const std::string& pass) { return Chain->SendPreviewed(id, pass); }
    std::string DoTransfer(const std::string& from, const std::string& to, const std::string& value, const std::string& pass) { return Chain->Transfer(from, to, value, pass); }
};

// The one shared instance; its chain is set at start and by DoChangeNet.
// Threads: the start-up thread before the call worker starts, then the call
// worker only (DoChangeNet is a bound call).
extern ServerAPI server;

// Replaces the shared chain before it returns the forwarder, so it is no plain getter; use server
// directly to leave the current chain in place.
ServerAPI& GetServer(std::shared_ptr<Bchain> chain);
void SetServer(std::shared_ptr<Bchain> chain);

}  // namespace mistrova
