// The registered contracts of the selected network: import (with the name
// the contract reports when none is given), list and delete.
#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "common/abi.h"
#include "common/config.h"
#include "common/contracts/contract_db.h"
#include "common/msg.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"

namespace mistrova {
namespace {

// The name a contract reports through name(), within one 5-second limit.
// Decoded with the built-in ABI of the type when it has name(); otherwise
// the returned bytes are the name as they are. Every failure leaves it empty.
std::string reportedName(const contracts::InputImportContract& request) {
    auto client = GetEthConnection();
    if (!client) return "";
    const ethchain::Deadline deadline = ethchain::Deadline::after(G_Timeout);

    abi::ContractAbi builtIn;
    if (auto text = G_Abis.find(request.type); text != G_Abis.end()) {
        if (auto parsed = abi::parseContractAbi(text->second)) builtIn = std::move(*parsed);
    }
    const abi::Selector selector = abi::selectorOf("name()");
    const abi::Function* nameFunction = builtIn.findBySelector(selector);

    ethchain::CallMsg msg;
    msg.from = accounts::eth::parseAddressLenient(request.from);
    msg.to = accounts::eth::parseAddressLenient(request.address);
    msg.data.assign(selector.begin(), selector.end());
    auto returned = ethchain::EthNode(client).callContract(msg, deadline);
    const std::string raw = returned ? std::string(returned->begin(), returned->end()) : std::string();
    diag("get contract name:" + raw);
    if (!returned) {
        diag("get contract name error:" + returned.error().message);
        return "";
    }
    if (nameFunction == nullptr) return raw;
    auto values = nameFunction->decodeOutputs(*returned);
    if (!values) return "";
    std::string name;
    for (const abi::Value& value : *values) {
        const std::string text = ethchain::valueToString(value);
        diag("get contract name2:" + text);
        name += text;
    }
    return name;
}

}  // namespace

std::string EthChain::ImportContract(const std::string& cons) {
    auto request = contracts::parseImportRequest(cons);
    if (!request) return GetResult(19);
    std::string name = request->name.empty() ? reportedName(*request) : request->name;
    return contracts::storeContractAnswer(G_NetType, {request->type, request->address, std::move(name)});
}

std::string EthChain::GetContract() { return contracts::contractsAnswer(G_NetType); }

std::string EthChain::DeleteContract(const std::string& address) {
    return contracts::deleteContractAnswer(G_NetType, address);
}

}  // namespace mistrova
