#include "common/unsupported_chain.h"

#include "common/msg.h"

namespace mistrova {

std::string UnsupportedChain::notSupported() { return GetResult(MsgCode::Failed, kNotSupport); }

std::string UnsupportedChain::ChangeAccountName(const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::ChangeAccountPass(const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::CheckNode() { return notSupported(); }
std::string UnsupportedChain::DeleteContract(const std::string&) { return notSupported(); }
std::string UnsupportedChain::DeployContract(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::DeployEstimate(const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::ExportAccount(const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::GetAbiFile() { return notSupported(); }
std::string UnsupportedChain::GetAccountName(const std::string&) { return notSupported(); }
std::string UnsupportedChain::GetAccounts() { return notSupported(); }
std::string UnsupportedChain::GetBalance(const std::string&) { return notSupported(); }
std::string UnsupportedChain::GetBinFile() { return notSupported(); }
std::string UnsupportedChain::GetContract() { return notSupported(); }
std::string UnsupportedChain::GetContractBalance(const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::GetFee() { return notSupported(); }
std::string UnsupportedChain::ImportAccount(const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::ImportContract(const std::string&) { return notSupported(); }
std::string UnsupportedChain::InvokeContract(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::InvokeEstimate(const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::LoadABI(const std::string&) { return notSupported(); }
std::string UnsupportedChain::NewAccount(const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::QueryTx(const std::string&) { return notSupported(); }
std::string UnsupportedChain::ReadContract(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::Signature(const std::string&) { return notSupported(); }
std::string UnsupportedChain::SignatureVerify(const std::string&) { return notSupported(); }
std::string UnsupportedChain::Transfer(const std::string&, const std::string&, const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::PreviewSend(const std::string&, const std::string&) { return notSupported(); }
std::string UnsupportedChain::SendPreviewed(const std::string&, const std::string&) { return notSupported(); }

}  // namespace mistrova
