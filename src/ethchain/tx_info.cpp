/*
 * Rewrites a node's transaction and receipt JSON into a fixed key order with checked, uniform
 * values. transactionObject() and receiptObject() each walk a table of fields, adjust or skip a
 * value by their own rules, and hand the rest to encode(), which calls itself or the log and
 * access entry helpers for lists. Errors travel up as Result values, and txinfo() combines both
 * objects, treating a bad transaction as a failure but a bad receipt as a missing one.
 */
#include "ethchain/tx_info.h"

#include <cctype>
#include <optional>
#include <string>

#include "base/hex.h"
#include "ethchain/eth_node.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// Selects the check and the rewriting in encode(). The last three are arrays, whose items are
// encoded one at a time.
enum class Kind { Quantity, Bytes, Address, Hash, Hashes, AccessList, Logs };

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "0x" and hexadecimal digits, an even number of them, and exactly `bytes`
// bytes when a length is asked for.
bool isHexBytes(const json& value, std::optional<std::size_t> bytes) {
    // The type test must precede get_ref, which throws when the value isn't a string.
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (!hasHexPrefix(text)) return false;
    auto decoded = fromHex(std::string_view(text).substr(2));
    return decoded && (!bytes || decoded->size() == *bytes);
}

// The texts complete messages of the form "... is not a hash", so a new kind needs wording that
// fits there.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Quantity: return "a quantity";
        case Kind::Bytes: return "a byte string";
        case Kind::Address: return "an address";
        case Kind::Hash: return "a hash";
        case Kind::Hashes: return "a list of hashes";
        case Kind::AccessList: return "an access list";
        case Kind::Logs: return "a list of logs";
    }
    return "a value";
}

// Quantities without leading zeros, byte strings, hashes and addresses in
// lowercase. A member of another shape is a broken answer, never shown as
// the node's word: the lookup fails on it (null stays null: the node has no
// value there).
Result<ordered> encode(const json& value, Kind kind);

// A missing key is read as null, which encode() accepts, so the result is a null member and not an
// error. The object must already be known to be a JSON object, since value() throws on other
// types. The inner error is replaced by one that names the member.
Result<ordered> encodeMember(const json& object, const char* key, Kind kind, const char* what) {
    auto encoded = encode(object.value(key, json()), kind);
    if (!encoded) return fail(std::string("invalid ") + what + ": \"" + key + "\" is not " + kindName(kind));
    return encoded;
}

Result<ordered> encodeLog(const json& log) {
    if (!log.is_object()) return fail("invalid receipt: a log is not an object");
    // The table order is the output order, because ordered_json keeps keys as they were inserted.
    const std::pair<const char*, Kind> fields[] = {
        {"address", Kind::Address},          {"topics", Kind::Hashes},           {"data", Kind::Bytes},
        {"blockNumber", Kind::Quantity},     {"transactionHash", Kind::Hash},    {"transactionIndex", Kind::Quantity},
        {"blockHash", Kind::Hash},           {"logIndex", Kind::Quantity},
    };
    ordered out;
    for (const auto& [key, kind] : fields) {
        auto encoded = encodeMember(log, key, kind, "log");
        if (!encoded) return fail(encoded.error());
        out[key] = std::move(*encoded);
    }
    // A log without "removed" counts as not removed, but an explicit null is refused because it
    // isn't a boolean.
    const auto removed = log.find("removed");
    if (removed != log.end() && !removed->is_boolean()) return fail("invalid receipt: a log's \"removed\" is not a bool");
    out["removed"] = removed == log.end() ? false : removed->get<bool>();
    return out;
}

// The address is required, while missing or null storage keys become an empty list.
Result<ordered> encodeAccessEntry(const json& entry) {
    if (!entry.is_object()) return fail("not an object");
    auto address = encode(entry.value("address", json()), Kind::Address);
    auto keys = encode(entry.value("storageKeys", json::array()), Kind::Hashes);
    if (!address || !keys || address->is_null()) return fail("bad entry");
    ordered out;
    out["address"] = std::move(*address);
    out["storageKeys"] = keys->is_null() ? ordered::array() : std::move(*keys);
    return out;
}

Result<ordered> encode(const json& value, Kind kind) {
    // Null passes for any kind, so the callers decide whether it is omitted, replaced, refused or
    // shown.
    if (value.is_null()) return ordered(nullptr);
    switch (kind) {
        case Kind::Quantity: {
            auto number = parseQuantity(value);
            if (!number) return fail(number.error());
            return ordered(quantityParam(*number));
        }
        case Kind::Bytes:
        case Kind::Address:
        case Kind::Hash: {
            // Addresses and hashes have a fixed size; a plain byte string may have any length.
            const auto size = kind == Kind::Address ? std::optional<std::size_t>(20)
                              : kind == Kind::Hash  ? std::optional<std::size_t>(32)
                                                    : std::nullopt;
            if (!isHexBytes(value, size)) return fail(kindName(kind));
            return ordered(lower(value.get<std::string>()));
        }
        case Kind::Hashes:
        case Kind::AccessList:
        case Kind::Logs: {
            if (!value.is_array()) return fail(kindName(kind));
            ordered out = ordered::array();
            for (const auto& item : value) {
                auto encoded = kind == Kind::Hashes       ? encode(item, Kind::Hash)
                               : kind == Kind::AccessList ? encodeAccessEntry(item)
                                                          : encodeLog(item);
                // A null item inside a list is refused, although a null member is not: [null]
                // fails where null alone passes. An item's own message is kept, which lets a log's
                // reason reach receiptObject().
                if (!encoded || encoded->is_null()) return fail(encoded ? kindName(kind) : encoded.error().message);
                out.push_back(std::move(*encoded));
            }
            return out;
        }
    }
    return fail(kindName(kind));
}

// Empty means null, an empty array, an empty string or a quantity equal to zero. Other JSON types
// count as present and go on to encode().
bool isEmpty(const json& value) {
    if (value.is_null()) return true;
    if (value.is_array()) return value.empty();
    if (value.is_string()) {
        auto number = parseQuantity(value);
        return value.get<std::string>().empty() || (number && *number == 0);
    }
    return false;
}

// A missing type means 0, the legacy form. An unreadable one also gives 0 here, but unless it is
// null the "type" field itself then fails in encode(), which parses the same value again.
std::uint64_t txType(const json& tx) {
    auto type = parseQuantity(tx.value("type", json("0x0")));
    return type ? static_cast<std::uint64_t>(*type) : 0;
}

// omitWhenAbsent drops the key from the output; without it, an absent field keeps its key with a
// null or a default. Transactions apply the flag to null alone, receipts to whatever isEmpty()
// accepts.
struct Field {
    const char* key;
    Kind kind;
    bool omitWhenAbsent;
};

}  // namespace

Result<ordered> transactionObject(const json& nodeTx) {
    if (!nodeTx.is_object()) return fail("invalid transaction: not an object");
    const std::uint64_t type = txType(nodeTx);
    // Type 3 also carries the two fee caps, hence >= and not ==. Types 0 and 1 keep gasPrice
    // instead.
    const bool dynamicFee = type >= 2;
    const bool blob = type == 3;
    const Field fields[] = {
        {"type", Kind::Quantity, false},          {"chainId", Kind::Quantity, true},
        {"nonce", Kind::Quantity, false},         {"to", Kind::Address, false},
        {"gas", Kind::Quantity, false},           {"gasPrice", Kind::Quantity, false},
        {"maxPriorityFeePerGas", Kind::Quantity, false}, {"maxFeePerGas", Kind::Quantity, false},
        {"maxFeePerBlobGas", Kind::Quantity, true}, {"value", Kind::Quantity, false},
        {"input", Kind::Bytes, false},            {"accessList", Kind::AccessList, true},
        {"blobVersionedHashes", Kind::Hashes, true}, {"v", Kind::Quantity, false},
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
        // For types 0 and 1 these two keys stay in the output as null, as they aren't marked for
        // omission.
        if ((key == "maxPriorityFeePerGas" || key == "maxFeePerGas") && !dynamicFee) value = nullptr;
        if ((key == "maxFeePerBlobGas" || key == "blobVersionedHashes") && !blob) value = nullptr;
        if ((key == "accessList" || key == "yParity") && type == 0) value = nullptr;
        // Must follow the type rules above, so that a field they set to null is dropped too: a
        // type 0 transaction loses its accessList and yParity even when the node sent them.
        if (f.omitWhenAbsent && value.is_null()) continue;
        auto encoded = encode(value, f.kind);
        if (!encoded) return fail("invalid transaction: \"" + key + "\" is not " + kindName(f.kind));
        out[key] = std::move(*encoded);
    }
    return out;
}

Result<ordered> receiptObject(const json& nodeReceipt) {
    if (!nodeReceipt.is_object()) return fail("invalid receipt: not an object");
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
        // Zero counts as absent here, so a receipt with type "0x0" has no "type" key and one with
        // blockNumber "0x0" has no "blockNumber". Status and transactionIndex aren't marked, so
        // their zeros stay.
        if (f.omitWhenAbsent && isEmpty(value)) continue;
        // These defaults must be set before encode(), which would pass the null through to the
        // output.
        if (key == "root" && value.is_null()) value = "0x";
        if (key == "contractAddress" && value.is_null()) value = "0x0000000000000000000000000000000000000000";
        if (key == "logs" && value.is_null()) value = json::array();
        auto encoded = encode(value, f.kind);
        if (!encoded) {
            // With an array, the failure comes from one of its items, so that error is forwarded.
            // A value that isn't an array gets the general message below.
            if (f.kind == Kind::Logs && value.is_array()) return fail(encoded.error());  // the log's own reason
            return fail("invalid receipt: \"" + key + "\" is not " + kindName(f.kind));
        }
        out[key] = std::move(*encoded);
    }
    return out;
}

Result<ordered> txinfo(const json& nodeTx, const std::optional<json>& nodeReceipt, const crypto::Hash32& asked) {
    auto tx = transactionObject(nodeTx);
    if (!tx) return fail(tx.error());
    // The answer must be about the transaction asked for.
    const std::string askedText = "0x" + toHex(asked);
    // Compares text, which works because encode() has already put the hash in lowercase. A null
    // hash fails here too, as it doesn't equal a string. The test must run before the transaction
    // is moved out below.
    if ((*tx)["hash"] != askedText) return fail("invalid transaction: the node answered another transaction");
    ordered out;
    out["Transaction"] = std::move(*tx);
    // Set first so that the key exists, in its place, however the receipt turns out.
    out["TransactionReceipt"] = nullptr;
    // A receipt that cannot be read, or is another transaction's, counts as
    // one that cannot be had.
    if (nodeReceipt) {
        auto receipt = receiptObject(*nodeReceipt);
        // The receipt's error is dropped on purpose: the transaction is still returned, with null
        // beside it.
        if (receipt && (*receipt)["transactionHash"] == askedText) out["TransactionReceipt"] = std::move(*receipt);
    }
    return out;
}

}  // namespace mistrova::ethchain
