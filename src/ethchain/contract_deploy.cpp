// Deploying a contract from a bytecode file of the contract folder, and the
// fee estimate of that deployment.
#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/config.h"
#include "common/contracts/contract_files.h"
#include "common/failure.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx_builders.h"

namespace mistrova {
namespace {

// The creation code: the file's bare hexadecimal bytecode (no "0x", no
// white space, no line end), followed by the encoded constructor arguments
// when the page sends a constructor with inputs.
Outcome<ethchain::tx::Bytes> creationCode(const std::string& file, const std::string& funcAbi,
                                          const std::string& param) {
    auto text = contracts::readContractFile(file);
    if (!text) return refuse(MsgCode::FileOpenError, text.error().message);
    // The text is decoded as it stands, so a file that breaks the format described above ends with
    // ContractBinDecodeFailed and is not trimmed into shape.
    auto code = fromHex(*text);
    if (!code) return refuse(MsgCode::ContractBinDecodeFailed, code.error().message);
    // Without a constructor ABI the bytecode is complete, and param is not looked at.
    if (funcAbi.empty()) return std::move(*code);

    auto parsed = abi::parseContractAbi(funcAbi);
    if (!parsed) return refuse(MsgCode::AbiArgumentsFailed, parsed.error().message);
    // The same holds when the ABI names no constructor or one without inputs: nothing is appended,
    // whatever param contains.
    if (!parsed->constructor || parsed->constructor->inputs.empty()) return std::move(*code);
    const abi::Constructor& constructor = *parsed->constructor;
    const auto texts = ethchain::argumentTexts(param);
    if (auto counted = ethchain::checkArgumentCount(constructor.inputs, texts); !counted) {
        return refuse(MsgCode::AbiArgumentsFailed, counted.error().message);
    }
    // Dereferencing texts is sound here: the constructor has inputs, and for those
    // checkArgumentCount has already refused a list that did not parse.
    auto values = ethchain::argumentValues(constructor.inputs, *texts, ethchain::AddressReading::Strict);
    if (!values) return refuse(MsgCode::AbiArgumentsFailed, values.error().message);
    auto arguments = constructor.encodeArguments(*values);
    if (!arguments) return refuse(MsgCode::AbiArgumentsFailed, arguments.error().message);
    // The arguments go directly behind the bytecode, where a constructor reads them, and carry no
    // function selector. A single uint256, for example, lengthens the code by 32 bytes.
    code->insert(code->end(), arguments->begin(), arguments->end());
    return std::move(*code);
}

// Both values belong to one estimate: the gas was asked for at info's gas price, and the
// transaction or the fee is then built from the same pair.
struct Deployment {
    ethchain::ChainInfo info;
    std::uint64_t gas = 0;
};

// The chain information for signing and the node's estimate of the creation
// (priced at the node's gas price, as the transaction will be).
Outcome<Deployment> estimateDeployment(const ethchain::EthNode& node, const std::string& from,
                                       const crypto::Address20& sender, const ethchain::tx::Bytes& code) {
    auto info = ethchain::getChainInfo(node, accounts::eth::parseAddressLenient(from));
    if (!info) return refuse(MsgCode::ChainInfoFailed, info.error().message);
    // msg.to stays unset, which is what marks the call as a contract creation; with an address
    // set, the node would run the data as a call to that address.
    ethchain::CallMsg msg;
    msg.from = sender;
    msg.data = code;
    msg.gasPrice = info->gasPrice;
    auto gas = node.estimateGas(msg, ethchain::Deadline::none());
    if (!gas) return refuse(MsgCode::GasEstimateFailed, gas.error().message);
    return Deployment{*info, *gas};
}

}  // namespace

namespace ethchain {

Answered<SendDraft> deploymentDraft(const std::string& from, const std::string& file, const std::string& funcAbi,
                                    const std::string& param) {
    // A draft from here has no target and no function, and its gas is not estimated yet:
    // DeployContract does that with the finished creation code.
    if (from.empty() || file.empty()) {
        diag("parameter error");
        return std::unexpected(GetResult(MsgCode::ParameterError));
    }
    SendDraft draft;
    draft.client = GetEthConnection();
    if (!draft.client) {
        diag("can not connect to node:");
        return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    }
    draft.account = findAccount(from);
    if (!draft.account) return std::unexpected(std::string());
    // The file and the arguments are checked before the node is asked anything.
    auto code = creationCode(file, funcAbi, param);
    // creationCode reports its own error code, so an unreadable file, bad hexadecimal and bad
    // arguments stay distinguishable in the answer.
    if (!code) return std::unexpected(answerOf(code.error()));
    draft.sender = accounts::eth::parseAddressLenient(from);
    draft.data = std::move(*code);
    return draft;
}

}  // namespace ethchain

std::string EthChain::DeployContract(const std::string& from, const std::string& file, const std::string& pass,
                                     const std::string& funcAbi, const std::string& param) {
    // The password is checked here because deploymentDraft doesn't take one.
    if (from.empty() || file.empty() || pass.empty()) {
        diag("parameter error");
        return GetResult(MsgCode::ParameterError);
    }
    auto draft = ethchain::deploymentDraft(from, file, funcAbi, param);
    if (!draft) return draft.error();

    ethchain::EthNode node(draft->client);
    // The sender of the estimate is the address of the account that will sign, taken from the key
    // store's account and not from the page's text.
    auto deployment = estimateDeployment(node, from, accounts::eth::parseAddressLenient(draft->account->GetAddress()),
                                         draft->data);
    if (!deployment) return answerOf(deployment.error());

    // The code is moved into the transaction only after the estimate has read it. The draft's data
    // must not be used from here on.
    auto tx = ethchain::newDeployTx(deployment->info, deployment->gas, std::move(draft->data));
    // Signing uses the chain id from the same chain information as the transaction, so the
    // signature is tied to the chain the estimate was made on.
    auto signed_ = ethchain::signTx(*ethchain::keyStore(), *draft->account, pass, tx, deployment->info.chainId);
    if (!signed_) {
        diag("sign tx err");
        return RawResult(MsgCode::Failed, signed_.error().message);
    }
    // The note carries only the label "deploy", since a creation calls no function.
    if (auto sent = ethchain::sendTransaction(node, deployment->info, *signed_, ethchain::SendNote{"deploy", std::nullopt, {}}); !sent) {
        return GetResult(MsgCode::SendTransactionFailed, sent.error().message);
    }
    // This is the hash of the transaction, not the address of the new contract.
    return DataResult("0x" + toHex(signed_->hash()));
}

std::string EthChain::DeployEstimate(const std::string& from, const std::string& conFile, const std::string& funcAbi,
                                     const std::string& param) {
    // An estimate needs no password, as nothing is signed or sent.
    if (from.empty() || conFile.empty()) {
        diag("parameter error");
        return GetResult(MsgCode::ParameterError);
    }
    auto client = GetEthConnection();
    if (!client) {
        diag("can not connect to node:");
        return GetResult(MsgCode::NodeConnectFailed);
    }
    auto code = creationCode(conFile, funcAbi, param);
    if (!code) return answerOf(code.error());

    // The sender need not be an account of the key store.
    auto deployment = estimateDeployment(ethchain::EthNode(client), from, accounts::eth::parseAddressLenient(from), *code);
    if (!deployment) return answerOf(deployment.error());
    // The price is the one the estimate was made with, not a second reading, so gas and price
    // match: 1000000 gas at 3000000000 wei is 3000000000000000 wei.
    auto fee = ethchain::feeInEther(deployment->info.gasPrice, deployment->gas);
    if (!fee) return GetResult(MsgCode::GasEstimateFailed, fee.error().message);
    return DataResult(*fee);
}

}  // namespace mistrova
