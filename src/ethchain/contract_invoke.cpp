// State-changing contract calls: the signed transaction and its fee estimate.
#include <set>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/amount.h"
#include "common/config.h"
#include "common/failure.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/ether_units.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx_builders.h"

namespace mistrova {
namespace {

// Inputs of the built-in "ERC20" ABI typed in whole tokens.
bool scaledInput(const std::string& abiFile, const std::string& funcName, const abi::Param& input) {
    // Only these three functions take a token amount to scale, and the names must match exactly.
    // In approve(address, uint256) the type test leaves the spender alone and picks the amount.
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
        // Indexing without a check is allowed because invocationInput has made sure that there is
        // a text for each input.
        diag(texts[i]);
        if (!scaledInput(abiFile, function.name, input)) continue;
        // The count is fetched on first need and kept for later inputs. A call without a scaled
        // input never asks the token for it.
        if (!decimals) {
            auto read = ethchain::tokenDecimals(from, contract);
            if (!read) return std::unexpected(read.error());
            decimals = *read;
        }
        // For a token with 18 decimals, "2" has to turn into a 2 followed by 18 zeros. A text that
        // can't be converted stops the invocation here.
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
                                   const crypto::Address20& contract, const ethtypes::Bytes& call) {
    ethchain::CallMsg msg;
    // The sender comes from the account that was looked up, so the node estimates for the address
    // that would sign.
    msg.from = accounts::eth::parseAddressLenient(account.GetAddress());
    msg.to = contract;
    msg.data = call;
    return node.estimateGas(msg, ethchain::Deadline::none());
}

}  // namespace

namespace ethchain {

Answered<InvocationInput> invocationInput(const std::string& from, const std::string& conAddr,
                                          const std::string& abiFile, const std::string& funcName,
                                          const std::string& param) {
    // These checks need neither key store nor node. InvokeContract tests the password itself,
    // since it isn't passed on to here.
    if (from.empty() || conAddr.empty()) return std::unexpected(GetResult(MsgCode::ParameterError));
    // The contract a signed call goes to: a typo must not call another address.
    auto contract = accounts::eth::parseAddressStrict(conAddr);
    if (!contract) return std::unexpected(GetResult(MsgCode::ParameterError, contract.error().message));
    InvocationInput input;
    // The client is stored in the draft so that the chain information, the estimate and the
    // sending share one connection.
    input.draft.client = GetEthConnection();
    if (!input.draft.client) return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    input.draft.account = findAccount(from);
    if (!input.draft.account) return std::unexpected(GetResult(MsgCode::AccountNotFound, from));

    // Everything that can be checked without the node comes first.
    auto contractAbi = loadContractAbi(abiFile);
    if (!contractAbi) return std::unexpected(answerOf(contractAbi.error()));
    auto texts = argumentTexts(param);
    // An unreadable list is treated as zero texts for the choice of overload. Whether that is
    // acceptable depends on the chosen function and is decided by checkArgumentCount just below.
    const abi::Function* function = chooseFunction(*contractAbi, funcName, texts ? texts->size() : 0);
    if (function == nullptr) return std::unexpected(GetResult(MsgCode::Failed));
    if (auto counted = checkArgumentCount(function->inputs, texts); !counted) {
        return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, counted.error().message));
    }
    input.draft.sender = accounts::eth::parseAddressLenient(from);
    input.draft.to = *contract;
    // The function is stored by value because contractAbi, from which the pointer was obtained, is
    // gone once this method returns.
    input.draft.function = *function;
    input.from = from;
    input.abiFile = abiFile;
    // The texts are kept as the page sent them. Scaling waits for invocationDraft, because it may
    // have to ask the node for the token's decimals.
    input.texts = texts.value_or(std::vector<std::string>{});
    return input;
}

Answered<SendDraft> invocationDraft(InvocationInput input) {
    // draft and function refer into input, so they may not outlive this method. The dereferences
    // of function, to and account rely on invocationInput having filled them.
    SendDraft& draft = input.draft;
    const abi::Function& function = *draft.function;
    // Scaling comes first because encoding takes each number literally. Only the texts are moved
    // out of input; the ABI name and the sender are still read in the same call.
    auto scaled = invocationTexts(function, std::move(input.texts), input.abiFile, input.from, *draft.to);
    if (!scaled) return std::unexpected(answerOf(scaled.error()));
    auto values = argumentValues(function.inputs, *scaled, AddressReading::Strict);
    if (!values) return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, values.error().message));
    auto call = function.encodeCall(*values);
    if (!call) return std::unexpected(GetResult(MsgCode::AbiArgumentsFailed, call.error().message));

    EthNode node(draft.client);
    // The node runs the call to estimate it, so a call the contract would reject normally stops
    // here, ahead of signing.
    auto gas = estimateCall(node, *draft.account, *draft.to, *call);
    if (!gas) return std::unexpected(GetResult(MsgCode::GasEstimateFailed, gas.error().message));
    // From here on the draft owns the call data; moving it before the estimate would have sent
    // empty data to the node.
    draft.data = std::move(*call);
    draft.gas = *gas;
    // A reference to a member isn't moved implicitly on return, so the move is spelled out to
    // avoid copying the draft.
    return std::move(draft);
}

}  // namespace ethchain

std::string EthChain::InvokeContract(const std::string& from, const std::string& conAddr, const std::string& abiFile,
                                     const std::string& funcName, const std::string& param, const std::string& pass) {
    if (from.empty() || pass.empty() || conAddr.empty()) return GetResult(MsgCode::ParameterError);
    auto input = ethchain::invocationInput(from, conAddr, abiFile, funcName, param);
    if (!input) return input.error();

    ethchain::EthNode node(input->draft.client);
    // This reads the sender from input and therefore has to precede the move of input into
    // invocationDraft.
    auto info = ethchain::getChainInfo(node, input->draft.sender);
    if (!info) return GetResult(MsgCode::ChainInfoFailed, info.error().message);
    auto draft = ethchain::invocationDraft(std::move(*input));
    if (!draft) return draft.error();

    // Gas and target come from the draft, the remaining transaction fields from info. The call
    // data is moved, so the draft's copy is spent afterwards.
    auto tx = ethchain::newCallContractTx(*info, draft->gas, *draft->to, std::move(draft->data));
    // A wrong password shows up only here, after the estimate, and as a signing error; nothing has
    // been sent by then. The chain id makes the signature valid for this chain.
    auto signed_ = ethchain::keyStore()->SignTxWithPassphrase(*draft->account, pass, tx, info->chainId);
    if (!signed_) return GetResult(MsgCode::SignTransactionFailed, signed_.error().message);
    if (auto sent = ethchain::sendTransaction(node, *info, *signed_); !sent) {
        return RawResult(MsgCode::Failed, sent.error().message);
    }
    // The answer is the signed transaction's own hash, given only when sending reported no error.
    return DataResult("0x" + toHex(signed_->hash()));
}

std::string EthChain::InvokeEstimate(const std::string& from, const std::string& conAddr, const std::string& funcAbi,
                                     const std::string& param) {
    if (from.empty() || conAddr.empty()) return GetResult(MsgCode::ParameterError);
    auto contract = accounts::eth::parseAddressStrict(conAddr);
    if (!contract) return GetResult(MsgCode::ParameterError, contract.error().message);
    auto client = GetEthConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    // Although no password is asked for, the sender has to be an account of the key store.
    accounts::AccountPtr account = ethchain::findAccount(from);
    if (!account) return GetResult(MsgCode::AccountNotFound, from);

    // The fee of another call than the one asked for would be a wrong answer:
    // a function ABI that does not parse is refused.
    auto parsed = abi::parseContractAbi(funcAbi);
    if (!parsed) return GetResult(MsgCode::AbiArgumentsFailed, parsed.error().message);
    const auto texts = ethchain::argumentTexts(param);
    ethtypes::Bytes call;
    for (const abi::Function& function : parsed->functions) {
        // The texts are checked against the inputs of the parsed function before they are
        // converted, as argumentValues would throw on a missing one.
        if (auto counted = ethchain::checkArgumentCount(function.inputs, texts); !counted) {
            return GetResult(MsgCode::AbiArgumentsFailed, counted.error().message);
        }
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
    // The price is asked only when the estimate has succeeded. The two numbers are then
    // multiplied: 60000 gas at 1000000000 wei makes 60000000000000 wei.
    auto price = node.gasPrice(ethchain::Deadline::none());
    if (!price) return GetResult(MsgCode::ChainInfoFailed, price.error().message);
    auto fee = ethchain::feeInEther(*price, *gas);
    // A fee beyond 256 bits is reported as a failure of the chain information, the same code as
    // for an unreadable gas price.
    if (!fee) return GetResult(MsgCode::ChainInfoFailed, fee.error().message);
    return DataResult(*fee);
}

}  // namespace mistrova
