// Calling contract functions: reads through eth_call (and token balances),
// state-changing calls as signed transactions and their fee estimates.
#include <nlohmann/json.hpp>
#include <set>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/amount.h"
#include "common/config.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "ethchain/account_lookup.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/ether_units.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx_builders.h"

// Reading contract functions through eth_call, the token's decimals and
// token balances.
namespace mistrova {
namespace ethchain {
namespace {

// Outputs of the built-in "ERC20" ABI shown in whole tokens, not base units.
bool scaledOutput(const std::string& abiFile, const std::string& funcName) {
    // Both names are compared exactly, so the same function read through an ABI of another name
    // keeps its raw number. "decimals" is not in the set, as its output is a count and no amount.
    static const std::set<std::string> names = {"balanceOf", "allowance", "totalSupply"};
    return abiFile == "ERC20" && names.contains(funcName);
}

// The token standard declares decimals as uint8.
constexpr unsigned kMostDecimals = 255;

// eth_call of an encoded call within the read limit, its outputs decoded.
// Every failure is the read's answer; detail names what was read when it is
// not the function the page asked for.
Outcome<std::vector<abi::Value>> callOutputs(const std::string& from, const crypto::Address20& contract,
                                             const abi::Function& function, ethchain::tx::Bytes call,
                                             const std::string& detail) {
    auto client = GetEthConnection();
    if (!client) return refuse(MsgCode::Failed);
    CallMsg msg;
    // The sender is only the caller the contract sees during a read; nothing is signed for it, so
    // the lenient reading is enough here, while the contract address arrives already parsed.
    msg.from = accounts::eth::parseAddressLenient(from);
    msg.to = contract;
    msg.data = std::move(call);
    // The deadline starts anew with each call, so a read that also needs the token's decimals can
    // take up to twice G_Timeout in its two node calls.
    auto returned = EthNode(client).callContract(msg, Deadline::after(G_Timeout));
    if (!returned) return refuse(MsgCode::ContractCallFailed, detail + returned.error().message);
    // An address without contract code answers eth_call with empty data and no error. It is caught
    // here, before decoding, so that the page gets a failure and not an empty list.
    if (returned->empty()) return refuse(MsgCode::ContractCallFailed, detail + "result null");
    auto outputs = function.decodeOutputs(*returned);
    if (!outputs) return refuse(MsgCode::ContractCallFailed, detail + outputs.error().message);
    return std::move(*outputs);
}

}  // namespace

Outcome<std::vector<std::string>> readContractTexts(const std::string& from, const std::string& to,
                                                    const std::string& abiFile, const std::string& funcName,
                                                    const std::string& paremters) {
    // A damaged contract address would ask another address (or none) and
    // show its silence as a balance.
    auto contract = accounts::eth::parseAddressStrict(to);
    // The address is checked before the ABI is loaded or the node is asked, so a mistyped contract
    // costs no call.
    if (!contract) return refuse(MsgCode::ParameterError, contract.error().message);
    auto abi = loadContractAbi(abiFile);
    if (!abi) return std::unexpected(abi.error());
    const auto texts = argumentTexts(paremters);
    // Texts that did not parse count as zero arguments here. A function without inputs can
    // therefore still be chosen and called; for one with inputs, checkArgumentCount reports the
    // unreadable list below.
    const abi::Function* function = chooseFunction(*abi, funcName, texts ? texts->size() : 0);
    if (function == nullptr) return refuse(MsgCode::Failed);

    // This must run before argumentValues, which indexes the texts by input and would throw on a
    // short list.
    if (auto counted = checkArgumentCount(function->inputs, texts); !counted) {
        return refuse(MsgCode::AbiArgumentsFailed, counted.error().message);
    }
    // Strict as for a transaction: "balanceOf" of a mistyped owner must be an
    // error, not the zero balance of some other address.
    auto values = argumentValues(function->inputs, texts.value_or(std::vector<std::string>{}), AddressReading::Strict);
    if (!values) return refuse(MsgCode::AbiArgumentsFailed, values.error().message);
    auto call = function->encodeCall(*values);
    if (!call) return refuse(MsgCode::AbiArgumentsFailed, call.error().message);

    auto outputs = callOutputs(from, *contract, *function, std::move(*call), "");
    if (!outputs) return std::unexpected(outputs.error());
    std::optional<unsigned> decimals;
    // The decimals are asked only after the main call has succeeded, and from the same contract.
    // If they can't be read, the whole read fails, because a raw number would pass for an amount
    // of whole tokens.
    if (scaledOutput(abiFile, funcName)) {
        auto read = tokenDecimals(from, *contract);
        if (!read) return std::unexpected(read.error());
        decimals = *read;
    }

    std::vector<std::string> result;
    for (const abi::Value& value : *outputs) {
        std::string text = valueToString(value);
        diag(text);
        // One count serves all outputs. With 6 decimals, an output of 1500000 base units stands
        // for 1.5 tokens.
        if (decimals) text = ToBig(static_cast<int>(*decimals), text);
        result.push_back(std::move(text));
    }
    return result;
}

Outcome<unsigned> tokenDecimals(const std::string& ownerAddr, const crypto::Address20& contract) {
    const std::string detail = "the token's decimals: ";
    // The built-in ABI is used whatever ABI the caller works with, so the contract must offer
    // decimals() in its standard form. Each call asks the node again; callers that need the count
    // more than once keep it themselves.
    auto abi = loadContractAbi("ERC20");
    if (!abi) return std::unexpected(abi.error());
    const abi::Function* function = chooseFunction(*abi, "decimals", 0);
    if (function == nullptr) return refuse(MsgCode::Failed);
    // There are no arguments, so the call data is just the function's selector.
    auto call = function->encodeCall({});
    if (!call) return refuse(MsgCode::AbiArgumentsFailed, call.error().message);
    auto outputs = callOutputs(ownerAddr, contract, *function, std::move(*call), detail);
    if (!outputs) return std::unexpected(outputs.error());

    // The pointer refers into outputs, which has to stay alive and unmoved until the final cast.
    // An empty list and a first value that is no BigInteger both end up as null and share one
    // error.
    const BigInteger* count = outputs->empty() ? nullptr : std::get_if<BigInteger>(&outputs->front().data);
    if (count == nullptr) return refuse(MsgCode::ContractCallFailed, detail + "no number");
    // The bound is checked on the BigInteger, before the cast to unsigned could cut a large value
    // down to a plausible one: 255 passes, 256 is refused.
    if (*count > kMostDecimals) {
        return refuse(MsgCode::ContractCallFailed,
                      detail + count->str() + " is more than " + std::to_string(kMostDecimals));
    }
    return static_cast<unsigned>(*count);
}

}  // namespace ethchain

std::string EthChain::ReadContract(const std::string& from, const std::string& to, const std::string& abiFile,
                                   const std::string& funcName, const std::string& paremters) {
    auto texts = ethchain::readContractTexts(from, to, abiFile, funcName, paremters);
    if (!texts) return answerOf(texts.error());
    // The answer is a JSON list even for a single output, in the order in which the function
    // declares its outputs.
    return DataResult(dumpJson(nlohmann::json(*texts)));
}

std::string EthChain::GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                         const std::string& ownerAddr) {
    // The owner is wrapped in the same JSON list of texts that a page would send, so the balance
    // takes the ordinary read path, strict address check included.
    const std::string param = dumpJson(nlohmann::json::array({ownerAddr}));
    // The asset type serves as the ABI name, so only "ERC20" gets its balance scaled to whole
    // tokens; for other types the number is shown as the contract returned it.
    auto texts = ethchain::readContractTexts(ownerAddr, conAddr, assetType, "balanceOf", param);
    if (!texts) return answerOf(texts.error());  // the read's own answer
    // An ABI may declare balanceOf without outputs. The check keeps front() from being called on
    // an empty list.
    if (texts->empty()) return GetResult(MsgCode::ContractCallFailed, "result null");
    return balanceResult(ownerAddr, texts->front());
}

}  // namespace mistrova

// State-changing contract calls: the signed transaction and its fee estimate.
namespace mistrova {
namespace {

// Inputs of the built-in "ERC20" ABI typed in whole tokens.
bool scaledInput(const std::string& abiFile, const std::string& funcName, const abi::Param& input) {
    // The type test picks the amount out of the inputs: of transferFrom(address, address, uint256)
    // only the third is scaled, and the two addresses pass through unchanged.
    static const std::set<std::string> names = {"transfer", "transferFrom", "approve"};
    return abiFile == "ERC20" && names.contains(funcName) && input.typeText == "uint256";
}

// The argument texts of an invocation, amounts of the built-in token ABI
// moved from whole tokens to base units by the token's decimals (read once).
// Without a count that can be trusted nothing is sent: "5" must never go out
// as five base units.
Outcome<std::vector<std::string>> invocationTexts(const abi::Function& function,
                                                  std::vector<std::string> texts,
                                                  const std::string& abiFile, const std::string& from,
                                                  const crypto::Address20& contract) {
    std::optional<unsigned> decimals;
    for (std::size_t i = 0; i < function.inputs.size(); ++i) {
        const abi::Param& input = function.inputs[i];
        diag(function.name);
        diag(input.typeText);
        // The index is unchecked. It relies on invocationInput having compared the number of texts
        // with the function's inputs.
        diag(texts[i]);
        if (!scaledInput(abiFile, function.name, input)) continue;
        // The decimals are read at the first scaled input only, so calls without token amounts
        // cause no extra node request.
        if (!decimals) {
            auto read = ethchain::tokenDecimals(from, contract);
            if (!read) return std::unexpected(read.error());
            decimals = *read;
        }
        // With 6 decimals the text "5" has to become "5000000". A text that ToSmall rejects ends
        // the invocation before anything is encoded or signed.
        auto scaled = ToSmall(static_cast<int>(*decimals), texts[i]);
        if (!scaled) return refuse(MsgCode::Failed, scaled.error().message);
        diag("change:" + *scaled);
        texts[i] = std::move(*scaled);
        diag("complete change");
    }
    return texts;
}

// The node's gas estimate of the call from the account (no gas price given).
Result<std::uint64_t> estimateCall(const ethchain::EthNode& node, const accounts::Account& account,
                                   const crypto::Address20& contract, const ethchain::tx::Bytes& call) {
    ethchain::CallMsg msg;
    msg.from = accounts::eth::parseAddressLenient(account.GetAddress());
    msg.to = contract;
    msg.data = call;
    // Unlike the reads, which are held to G_Timeout, the estimate is asked with no deadline.
    return node.estimateGas(msg, ethchain::Deadline::none());
}

}  // namespace

namespace ethchain {

Answered<InvocationInput> invocationInput(const std::string& from, const std::string& conAddr,
                                          const std::string& abiFile, const std::string& funcName,
                                          const std::string& param) {
    // The password is no parameter here, so InvokeContract checks it before calling.
    if (from.empty() || conAddr.empty()) return std::unexpected(GetResult(MsgCode::ParameterError));
    // The contract a signed call goes to: a typo must not call another address.
    auto contract = accounts::eth::parseAddressStrict(conAddr);
    if (!contract) return std::unexpected(GetResult(MsgCode::ParameterError, contract.error().message));
    InvocationInput input;
    // The connection is fetched early but not yet used to ask anything. It travels in the draft,
    // so that the later steps work with the same client.
    input.draft.client = GetEthConnection();
    if (!input.draft.client) return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    input.draft.account = findAccount(from);
    if (!input.draft.account) return std::unexpected(GetResult(MsgCode::AccountNotFound, from));

    // Everything that can be checked without the node comes first.
    auto contractAbi = loadContractAbi(abiFile);
    if (!contractAbi) return std::unexpected(answerOf(contractAbi.error()));
    auto texts = argumentTexts(param);
    const abi::Function* function = chooseFunction(*contractAbi, funcName, texts ? texts->size() : 0);
    if (function == nullptr) return std::unexpected(GetResult(MsgCode::Failed));
    // The count is settled here because invocationTexts and argumentValues both rely on it later.
    if (auto counted = checkArgumentCount(function->inputs, texts); !counted) {
        return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, counted.error().message));
    }
    input.draft.sender = accounts::eth::parseAddressLenient(from);
    input.draft.to = *contract;
    // The function pointer came from contractAbi, which ends with this method, so the draft takes
    // the function by value.
    input.draft.function = *function;
    input.from = from;
    input.abiFile = abiFile;
    // Only a function without inputs gets here with unparsed texts, so an empty list loses
    // nothing. The texts are still as typed; invocationDraft scales them.
    input.texts = texts.value_or(std::vector<std::string>{});
    return input;
}

Answered<SendDraft> invocationDraft(InvocationInput input) {
    SendDraft& draft = input.draft;
    // The draft must come from invocationInput: function, to and account are dereferenced without
    // a check. Both references point into the by-value parameter and are valid only inside this
    // method.
    const abi::Function& function = *draft.function;
    auto scaled = invocationTexts(function, std::move(input.texts), input.abiFile, input.from, *draft.to);
    if (!scaled) return std::unexpected(answerOf(scaled.error()));
    // Scaling has to come before this step, because the values are encoded exactly as the texts
    // state them.
    auto values = argumentValues(function.inputs, *scaled, AddressReading::Strict);
    if (!values) return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, values.error().message));
    auto call = function.encodeCall(*values);
    if (!call) return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, call.error().message));

    EthNode node(draft.client);
    // The estimate also acts as a trial run: the node executes the call, so one that would revert
    // normally fails here, before a password is used or a transaction is signed.
    auto gas = estimateCall(node, *draft.account, *draft.to, *call);
    if (!gas) return std::unexpected(GetResult(MsgCode::GasEstimateFailed, gas.error().message));
    // The call data is moved only now, since the estimate above still reads it.
    draft.data = std::move(*call);
    draft.gas = *gas;
    // draft is a reference to a member of input, so without the explicit move the return would
    // copy it.
    return std::move(draft);
}

}  // namespace ethchain

std::string EthChain::InvokeContract(const std::string& from, const std::string& conAddr, const std::string& abiFile,
                                     const std::string& funcName, const std::string& param, const std::string& pass) {
    // An empty password is refused at once, before any lookup or node request.
    if (from.empty() || pass.empty() || conAddr.empty()) return GetResult(MsgCode::ParameterError);
    auto input = ethchain::invocationInput(from, conAddr, abiFile, funcName, param);
    if (!input) return input.error();

    ethchain::EthNode node(input->draft.client);
    // The chain information is read before input is moved away, as it needs the sender. It also
    // has to succeed before the token's decimals and the gas are asked for.
    auto info = ethchain::getChainInfo(node, input->draft.sender);
    if (!info) return GetResult(MsgCode::ChainInfoFailed, info.error().message);
    auto draft = ethchain::invocationDraft(std::move(*input));
    if (!draft) return draft.error();

    // The note is built first because the next statement moves the call data out of the draft.
    const ethchain::SendNote note = ethchain::callNote(draft->function, draft->data);
    auto tx = ethchain::newCallContractTx(*info, draft->gas, *draft->to, std::move(draft->data));
    // The chain id goes into the signature, which ties the transaction to this chain. The signer
    // is the account found by invocationInput, unlocked with the given password.
    auto signed_ = ethchain::signTx(*ethchain::keyStore(), *draft->account, pass, tx, info->chainId);
    if (!signed_) return GetResult(MsgCode::SignTransactionFailed, signed_.error().message);
    if (auto sent = ethchain::sendTransaction(node, *info, *signed_, note); !sent) {
        return RawResult(MsgCode::Failed, sent.error().message);
    }
    // The hash is taken from the signed transaction itself and is returned only once sending has
    // reported no error.
    return DataResult("0x" + toHex(signed_->hash()));
}

std::string EthChain::InvokeEstimate(const std::string& from, const std::string& conAddr, const std::string& funcAbi,
                                     const std::string& param) {
    if (from.empty() || conAddr.empty()) return GetResult(MsgCode::ParameterError);
    auto contract = accounts::eth::parseAddressStrict(conAddr);
    if (!contract) return GetResult(MsgCode::ParameterError, contract.error().message);
    auto client = GetEthConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    // The account must be in the key store even though nothing is signed; its address becomes the
    // sender of the estimated call.
    accounts::AccountPtr account = ethchain::findAccount(from);
    if (!account) return GetResult(MsgCode::AccountNotFound, from);

    // The fee of another call than the one asked for would be a wrong answer:
    // a function ABI that does not parse is refused.
    auto parsed = abi::parseContractAbi(funcAbi);
    if (!parsed) return GetResult(MsgCode::AbiArgumentsFailed, parsed.error().message);
    const auto texts = ethchain::argumentTexts(param);
    ethchain::tx::Bytes call;
    for (const abi::Function& function : parsed->functions) {
        if (auto counted = ethchain::checkArgumentCount(function.inputs, texts); !counted) {
            return GetResult(MsgCode::AbiArgumentsFailed, counted.error().message);
        }
        // When the function has no inputs the texts may be absent, and the empty list then stands
        // in for them.
        auto values = ethchain::argumentValues(function.inputs, texts.value_or(std::vector<std::string>{}),
                                               ethchain::AddressReading::Strict);
        if (!values) return GetResult(MsgCode::AbiArgumentsFailed, values.error().message);
        auto encoded = function.encodeCall(*values);
        if (!encoded) return GetResult(MsgCode::AbiArgumentsFailed, encoded.error().message);
        call = std::move(*encoded);
    }

    ethchain::EthNode node(client);
    auto gas = estimateCall(node, *account, *contract, call);
    if (!gas) return GetResult(MsgCode::GasEstimateFailed, gas.error().message);
    auto price = node.gasPrice(ethchain::Deadline::none());
    if (!price) return GetResult(MsgCode::ChainInfoFailed, price.error().message);
    // Gas and price come from two separate requests, so the fee holds for the moment of asking:
    // 50000 gas at 2000000000 wei is 100000000000000 wei.
    auto fee = ethchain::feeInEther(*price, *gas);
    if (!fee) return GetResult(MsgCode::ChainInfoFailed, fee.error().message);
    return DataResult(*fee);
}

}  // namespace mistrova
