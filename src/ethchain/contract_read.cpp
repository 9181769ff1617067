// Reading contract functions through eth_call, the token's decimals and
// token balances.
#include <nlohmann/json.hpp>
#include <set>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "common/amount.h"
#include "common/config.h"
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

}  // namespace

Answered<std::vector<std::string>> readContractTexts(const std::string& from, const std::string& to,
                                                     const std::string& abiFile, const std::string& funcName,
                                                     const std::string& paremters) {
    const crypto::Address20 contract = accounts::eth::parseAddressLenient(to);
    auto abi = loadContractAbi(abiFile);
    if (!abi) return std::unexpected(abi.error());
    const auto texts = argumentTexts(paremters);
    const abi::Function* function = chooseFunction(*abi, funcName, texts ? texts->size() : 0);
    if (function == nullptr) return std::unexpected(GetResult(1));

    if (auto counted = checkArgumentCount(function->inputs, texts); !counted) {
        return std::unexpected(GetResult(24, counted.error().message));
    }
    auto values = argumentValues(function->inputs, texts.value_or(std::vector<std::string>{}), AddressReading::Lenient);
    if (!values) return std::unexpected(GetResult(24, values.error().message));
    auto call = function->encodeCall(*values);
    if (!call) return std::unexpected(GetResult(24, call.error().message));

    auto client = GetEthConnection();
    if (!client) return std::unexpected(GetResult(1));
    CallMsg msg;
    msg.from = accounts::eth::parseAddressLenient(from);
    msg.to = contract;
    msg.data = std::move(*call);
    auto returned = EthNode(client).callContract(msg, Deadline::after(G_Timeout));
    if (!returned) return std::unexpected(GetResult(25, returned.error().message));
    if (returned->empty()) return std::unexpected(GetResult(25, "result null"));
    auto outputs = function->decodeOutputs(*returned);
    if (!outputs) return std::unexpected(GetResult(25, outputs.error().message));

    std::vector<std::string> result;
    for (const abi::Value& value : *outputs) {
        std::string text = valueToString(value);
        diag(text);
        if (scaledOutput(abiFile, funcName)) {
            if (const int decimals = getDecimals(from, to); scalesAmounts(decimals)) text = ToBig(decimals, text);
        }
        result.push_back(std::move(text));
    }
    return result;
}

int getDecimals(const std::string& ownerAddr, const std::string& cantract) {
    auto texts = readContractTexts(ownerAddr, cantract, "ERC20", "decimals", "");
    if (!texts || texts->empty()) return -1;
    auto decimals = parseSignedDecimal(texts->front());
    if (!decimals || *decimals < -1 || *decimals > 1000) return -1;
    return static_cast<int>(*decimals);
}

}  // namespace ethchain

std::string EthChain::ReadContract(const std::string& from, const std::string& to, const std::string& abiFile,
                                   const std::string& funcName, const std::string& paremters) {
    auto texts = ethchain::readContractTexts(from, to, abiFile, funcName, paremters);
    if (!texts) return texts.error();
    return DataResult(dumpJson(nlohmann::json(*texts)));
}

std::string EthChain::GetContractBalance(const std::string& assetType, const std::string& conAddr,
                                         const std::string& ownerAddr) {
    const std::string param = dumpJson(nlohmann::json::array({ownerAddr}));
    auto texts = ethchain::readContractTexts(ownerAddr, conAddr, assetType, "balanceOf", param);
    if (!texts) return texts.error();  // the read's own answer
    if (texts->empty()) return GetResult(25, "result null");
    return balanceResult(ownerAddr, texts->front());
}

}  // namespace mistrova
