// The registered contracts of the selected network and the contract
// folder's files.
#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "common/builtin_abi.h"
#include "common/config.h"
#include "common/contracts/contract_db.h"
#include "common/contracts/contract_files.h"
#include "common/msg.h"
#include "ethchain/contract_ops.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"

// The registered contracts of the selected network: import (with the name
// the contract reports when none is given), list and delete.
namespace mistrova {
namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not UTF-8 (a stray continuation byte, an overlong form,
// a surrogate, a cut sequence or a code point beyond U+10FFFF).
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& point) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

// A name as it may be stored and shown: control characters (C0, DEL, C1)
// are dropped, so the padding of a fixed-size name and the escape sequences
// of a hostile one leave only the visible text; bytes that are not UTF-8
// become U+FFFD, as the stored JSON would show them anyway.
std::string storableName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = utf8Sequence(text, i, point);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
        if (!control) out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// The returned bytes of name() read as text: the string a contract returns
// is ABI-encoded (offset, length, padded bytes) and is decoded even without
// an ABI; anything else (a bytes32 name, say) is taken as it is.
std::string rawName(const ethchain::tx::Bytes& returned) {
    static const abi::Type stringType = *abi::parseTypeName("string");
    if (auto values = abi::decode(std::span(&stringType, 1), returned)) {
        if (const auto* text = std::get_if<std::string>(&values->front().data)) return *text;
    }
    return std::string(returned.begin(), returned.end());
}

// The name a contract reports through name(), within one 5-second limit.
// Decoded with the built-in ABI of the type when it has name(); otherwise
// as rawName reads it. Every failure leaves it empty.
std::string reportedName(const contracts::InputImportContract& request, const crypto::Address20& contract) {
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
    msg.to = contract;
    msg.data.assign(selector.begin(), selector.end());
    auto returned = ethchain::EthNode(client).callContract(msg, deadline);
    const std::string raw = returned ? std::string(returned->begin(), returned->end()) : std::string();
    diag("get contract name:" + raw);
    if (!returned) {
        diag("get contract name error:" + returned.error().message);
        return "";
    }
    if (nameFunction == nullptr) return rawName(*returned);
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
    if (!request) return GetResult(MsgCode::ParameterError);
    // An entry whose address does not parse could never be read: it would
    // stay in the list with an empty name and a balance that always fails.
    // The address is kept as typed, which is how the entry is found again.
    auto contract = accounts::eth::parseAddressStrict(request->address);
    if (!contract) return GetResult(MsgCode::ParameterError, contract.error().message);
    const std::string name = request->name.empty() ? reportedName(*request, *contract) : request->name;
    return contracts::storeContractAnswer(G_NetType, {request->type, request->address, storableName(name)});
}

std::string EthChain::GetContract() { return contracts::contractsAnswer(G_NetType); }

std::string EthChain::DeleteContract(const std::string& address) {
    return contracts::deleteContractAnswer(G_NetType, address);
}

}  // namespace mistrova

// ABI texts (built-in or from the contract folder) and the folder's lists.
namespace mistrova {

std::string EthChain::LoadABI(const std::string& file) { return contracts::loadAbiAnswer(file, {"ERC20", "ERC721"}); }

std::string EthChain::GetAbiFile() { return contracts::contractFilesAnswer(".abi", /*emptyAsText=*/false); }

std::string EthChain::GetBinFile() { return contracts::contractFilesAnswer(".bin", /*emptyAsText=*/true); }

}  // namespace mistrova
