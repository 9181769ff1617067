// Reading contract functions through eth_call, the token's decimals and
// token balances.
#include <nlohmann/json.hpp>
#include <set>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "common/amount.h"
#include "common/config.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"

namespace mistrova {
namespace ethchain {
namespace {

// Outputs of the built-in "ERC20" ABI shown in whole tokens, not base units.
bool scaledOutput(const std::string& abiFile, const std::string& funcName) {
    static const std::set<std::string> names = {"balanceOf", "allowance", "totalSupply"};
    return abiFile == "ERC20" && names.contains(funcName);
}

// The token standard declares decimals as uint8.
constexpr unsigned kMostDecimals = 255;

// eth_call of an encoded call within the read limit, its outputs decoded.
// Every failure is the read's answer; detail names what was read when it is
// not the function the page asked for.
Outcome<std::vector<abi::Value>> callOutputs(const std::string& from, const crypto::Address20& contract,
                                             const abi::Function& function, ethtypes::Bytes call,
                                             const std::string& detail) {
    auto client = GetEthConnection();
    if (!client) return refuse(MsgCode::Failed);
    CallMsg msg;
    msg.from = accounts::eth::parseAddressLenient(from);
    msg.to = contract;
    msg.data = std::move(call);
    auto returned = EthNode(client).callContract(msg, Deadline::after(G_Timeout));
    if (!returned) return refuse(MsgCode::ContractCallFailed, detail + returned.error().message);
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
    if (!contract) return refuse(MsgCode::ParameterError, contract.error().message);
    auto abi = loadContractAbi(abiFile);
    if (!abi) return std::unexpected(abi.error());
    const auto texts = argumentTexts(paremters);
    const abi::Function* function = chooseFunction(*abi, funcName, texts ? texts->size() : 0);
    if (function == nullptr) return refuse(MsgCode::Failed);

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
    if (scaledOutput(abiFile, funcName)) {
        auto read = tokenDecimals(from, *contract);
        if (!read) return std::unexpected(read.error());
        decimals = *read;
    }

    std::vector<std::string> result;
    for (const abi::Value& value : *outputs) {
        std::string text = valueToString(value);
        diag(text);
        if (decimals) text = ToBig(static_cast<int>(*decimals), text);
        result.push_back(std::move(text));
    }
    return result;
}

Outcome<unsigned> tokenDecimals(const std::string& ownerAddr, const crypto::Address20& contract) {
    const std::string detail = "the token's decimals: ";
    auto abi = loadContractAbi("ERC20");
    if (!abi) return std::unexpected(abi.error());
    const abi::Function* function = chooseFunction(*abi, "decimals", 0);
    if (function == nullptr) return refuse(MsgCode::Failed);
    auto call = function->encodeCall({});
    if (!call) return refuse(MsgCode::AbiArgumentsFailed, call.error().message);
    auto outputs = callOutputs(ownerAddr, contract, *function, std::move(*call), detail);
    if (!outputs) return std::unexpected(outputs.error());

    const BigInteger* count = outputs->empty() ? nullptr : std::get_if<BigInteger>(&outputs->front().data);
    if (count == nullptr) return refuse(MsgCode::ContractCallFailed, detail + "no number");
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
    return DataResult(dumpJson(nlohmann::json(*texts)));
}

std::string EthChain::GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                         const std::string& ownerAddr) {
    const std::string param = dumpJson(nlohmann::json::array({ownerAddr}));
    auto texts = ethchain::readContractTexts(ownerAddr, conAddr, assetType, "balanceOf", param);
    if (!texts) return answerOf(texts.error());  // the read's own answer
    if (texts->empty()) return GetResult(MsgCode::ContractCallFailed, "result null");
    return balanceResult(ownerAddr, texts->front());
}

}  // namespace mistrova
