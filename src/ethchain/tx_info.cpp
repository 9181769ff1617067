#include "ethchain/tx_info.h"

#include <string>

#include "ethchain/eth_node.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

enum class Kind { Quantity, Bytes, Address, Hash, List, Bool, Logs };

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Quantities without leading zeros, byte strings and addresses in lowercase;
// anything a node sends in another shape passes through unchanged.
ordered encode(const json& value, Kind kind);

ordered encodeLog(const json& log) {
    ordered out;
    out["address"] = encode(log.value("address", json()), Kind::Address);
    out["topics"] = encode(log.value("topics", json::array()), Kind::List);
    out["data"] = encode(log.value("data", json("0x")), Kind::Bytes);
    out["blockNumber"] = encode(log.value("blockNumber", json("0x0")), Kind::Quantity);
    out["transactionHash"] = encode(log.value("transactionHash", json()), Kind::Hash);
    out["transactionIndex"] = encode(log.value("transactionIndex", json("0x0")), Kind::Quantity);
    out["blockHash"] = encode(log.value("blockHash", json()), Kind::Hash);
    out["logIndex"] = encode(log.value("logIndex", json("0x0")), Kind::Quantity);
    const auto removed = log.find("removed");
    out["removed"] = removed == log.end() ? ordered(false) : ordered(*removed);
    return out;
}

// The members a node answers must have a type our encodings can stand for.
Status checkLogs(const json& logs) {
    if (logs.is_null()) return {};
    if (!logs.is_array()) return fail("invalid receipt: \"logs\" is not a list");
    for (const auto& log : logs) {
        if (!log.is_object()) return fail("invalid receipt: a log is not an object");
        if (auto removed = log.find("removed"); removed != log.end() && !removed->is_boolean()) {
            return fail("invalid receipt: a log's \"removed\" is not a bool");
        }
    }
    return {};
}

ordered encode(const json& value, Kind kind) {
    if (value.is_null()) return nullptr;
    switch (kind) {
        case Kind::Quantity: {
            auto number = parseQuantity(value);
            return number ? ordered(quantityParam(*number)) : ordered(value);
        }
        case Kind::Bytes:
        case Kind::Address:
        case Kind::Hash:
            return value.is_string() ? ordered(lower(value.get<std::string>())) : ordered(value);
        case Kind::List: {
            if (!value.is_array()) return ordered(value);
            ordered out = ordered::array();
            for (const auto& item : value) out.push_back(item.is_string() ? ordered(lower(item.get<std::string>())) : ordered(item));
            return out;
        }
        case Kind::Logs: {
            if (!value.is_array()) return ordered(value);
            ordered out = ordered::array();
            for (const auto& log : value) out.push_back(log.is_object() ? encodeLog(log) : ordered(log));
            return out;
        }
        case Kind::Bool: return ordered(value);
    }
    return ordered(value);
}

bool isEmpty(const json& value) {
    if (value.is_null()) return true;
    if (value.is_array()) return value.empty();
    if (value.is_string()) {
        auto number = parseQuantity(value);
        return value.get<std::string>().empty() || (number && *number == 0);
    }
    return false;
}

std::uint64_t txType(const json& tx) {
    auto type = parseQuantity(tx.value("type", json("0x0")));
    return type ? static_cast<std::uint64_t>(*type) : 0;
}

struct Field {
    const char* key;
    Kind kind;
    bool omitWhenAbsent;
};

}  // namespace

ordered transactionObject(const json& nodeTx) {
    const std::uint64_t type = txType(nodeTx);
    const bool dynamicFee = type >= 2;
    const bool blob = type == 3;
    const Field fields[] = {
        {"type", Kind::Quantity, false},          {"chainId", Kind::Quantity, true},
        {"nonce", Kind::Quantity, false},         {"to", Kind::Address, false},
        {"gas", Kind::Quantity, false},           {"gasPrice", Kind::Quantity, false},
        {"maxPriorityFeePerGas", Kind::Quantity, false}, {"maxFeePerGas", Kind::Quantity, false},
        {"maxFeePerBlobGas", Kind::Quantity, true}, {"value", Kind::Quantity, false},
        {"input", Kind::Bytes, false},            {"accessList", Kind::List, true},
        {"blobVersionedHashes", Kind::List, true}, {"v", Kind::Quantity, false},
        {"r", Kind::Quantity, false},             {"s", Kind::Quantity, false},
        {"yParity", Kind::Quantity, true},        {"hash", Kind::Hash, false},
    };
    ordered out;
    for (const Field& f : fields) {
        const std::string key = f.key;
        json value = nodeTx.value(key, json());
        // Fields the transaction's type does not have are null (or absent),
        // whatever a node adds for convenience (the price paid, say).
        if (key == "gasPrice" && dynamicFee) value = nullptr;
        if ((key == "maxPriorityFeePerGas" || key == "maxFeePerGas") && !dynamicFee) value = nullptr;
        if ((key == "maxFeePerBlobGas" || key == "blobVersionedHashes") && !blob) value = nullptr;
        if ((key == "accessList" || key == "yParity") && type == 0) value = nullptr;
        if (f.omitWhenAbsent && value.is_null()) continue;
        out[key] = encode(value, f.kind);
    }
    return out;
}

Result<ordered> receiptObject(const json& nodeReceipt) {
    if (!nodeReceipt.is_object()) return fail("invalid receipt: not an object");
    if (auto logs = checkLogs(nodeReceipt.value("logs", json())); !logs) return fail(logs.error());
    const Field fields[] = {
        {"type", Kind::Quantity, true},          {"root", Kind::Bytes, false},
        {"status", Kind::Quantity, false},       {"cumulativeGasUsed", Kind::Quantity, false},
        {"logsBloom", Kind::Bytes, false},       {"logs", Kind::Logs, false},
        {"transactionHash", Kind::Hash, false},  {"contractAddress", Kind::Address, false},
        {"gasUsed", Kind::Quantity, false},      {"effectiveGasPrice", Kind::Quantity, false},
        {"blobGasUsed", Kind::Quantity, true},   {"blobGasPrice", Kind::Quantity, true},
        {"blockHash", Kind::Hash, true},         {"blockNumber", Kind::Quantity, true},
        {"transactionIndex", Kind::Quantity, false},
    };
    ordered out;
    for (const Field& f : fields) {
        const std::string key = f.key;
        json value = nodeReceipt.value(key, json());
        if (f.omitWhenAbsent && isEmpty(value)) continue;
        if (key == "root" && value.is_null()) value = "0x";
        if (key == "contractAddress" && value.is_null()) value = "0x0000000000000000000000000000000000000000";
        if (key == "logs" && value.is_null()) value = json::array();
        out[key] = encode(value, f.kind);
    }
    return out;
}

Result<ordered> txinfo(const json& nodeTx, const std::optional<json>& nodeReceipt) {
    if (!nodeTx.is_object()) return fail("invalid transaction: not an object");
    ordered out;
    out["Transaction"] = transactionObject(nodeTx);
    out["TransactionReceipt"] = nullptr;
    // A receipt that cannot be read counts as one that cannot be had.
    if (nodeReceipt) {
        if (auto receipt = receiptObject(*nodeReceipt)) out["TransactionReceipt"] = std::move(*receipt);
    }
    return out;
}

}  // namespace mistrova::ethchain
