/*
 * Turns typed requests to an Ethereum node into JSON-RPC calls and the JSON answers back into
 * typed values or failures. The request methods of EthNode build their parameters and go through
 * call, which gives the transport the time still left of the caller's Deadline, so several
 * requests made with one Deadline share its limit. Numeric answers also pass through quantity and
 * parseQuantity, and toUint64 narrows those that must fit 64 bits. Transport failures are handed
 * on to the caller; nothing is retried or cached here.
 */
#include "ethchain/eth_node.h"

#include "base/hex.h"

namespace mistrova::ethchain {

using nlohmann::json;
using ethchain::tx::U256;

std::chrono::milliseconds Deadline::remaining() const {
    if (!at_) return JsonRpcClient::kDefaultCeiling;
    // The cast drops fractions of a millisecond, so 0.4 ms left counts as 0 and becomes 1 ms
    // below.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*at_ - std::chrono::steady_clock::now());
    // An exhausted limit still makes a request that fails at once as timed out.
    return left.count() > 0 ? left : std::chrono::milliseconds(1);
}

std::string addressParam(const crypto::Address20& address) { return "0x" + toHex(address); }

std::string quantityParam(const U256& value) {
    std::string digits = value.str(0, std::ios_base::hex);
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "0x" + digits;
}

Result<U256> parseQuantity(const json& value) {
    if (!value.is_string()) return fail("invalid quantity: not a string");
    std::string text = value.get<std::string>();
    // A bare "0x" has no digits; 66 characters are the prefix plus 64 digits, exactly 256 bits, so
    // the shifts below cannot push bits out. Leading zeros are accepted.
    if (!hasHexPrefix(text) || text.size() == 2 || text.size() > 66) return fail("invalid quantity \"" + text + "\"");
    U256 out = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return fail("invalid quantity \"" + text + "\"");
        // Each digit moves the earlier ones up four bits: "0x1f" gives 1, then 16 | 15 = 31.
        out = (out << 4) | digit;
    }
    return out;
}

namespace {

// Takes the whole Result so that a failed quantity passes through with its own error. The range is
// checked before the cast, which would otherwise keep just the low 64 bits.
Result<std::uint64_t> toUint64(Result<U256> value) {
    if (!value) return fail(value.error());
    if (*value > std::numeric_limits<std::uint64_t>::max()) return fail("quantity exceeds 64 bits");
    return static_cast<std::uint64_t>(*value);
}

json callObject(const CallMsg& msg) {
    json object;
    object["from"] = addressParam(msg.from);
    // A contract creation sends an explicit null here rather than leaving the key out.
    object["to"] = msg.to ? json(addressParam(*msg.to)) : json();
    if (!msg.data.empty()) object["input"] = "0x" + toHex(msg.data);
    // CallMsg carries no amount, so calls and estimates are made as sending no ether.
    object["value"] = "0x0";
    if (msg.gasPrice) object["gasPrice"] = quantityParam(*msg.gasPrice);
    return object;
}

}  // namespace

Result<json> EthNode::call(const std::string& method, const json& params, const Deadline& d) const {
    return client_->call(method, params, d.remaining());
}

Result<U256> EthNode::quantity(const std::string& method, const json& params, const Deadline& d) const {
    auto answer = call(method, params, d);
    if (!answer) return fail(answer.error());
    return parseQuantity(*answer);
}

Result<std::uint64_t> EthNode::nonceAt(const crypto::Address20& account, const Deadline& d) const {
    return toUint64(quantity("eth_getTransactionCount", json::array({addressParam(account), "pending"}), d));
}

Result<U256> EthNode::gasPrice(const Deadline& d) const { return quantity("eth_gasPrice", json::array(), d); }

Result<U256> EthNode::maxPriorityFeePerGas(const Deadline& d) const {
    return quantity("eth_maxPriorityFeePerGas", json::array(), d);
}

Result<U256> EthNode::chainId(const Deadline& d) const { return quantity("eth_chainId", json::array(), d); }

Result<U256> EthNode::balanceAt(const crypto::Address20& account, const Deadline& d) const {
    return quantity("eth_getBalance", json::array({addressParam(account), "latest"}), d);
}

Status EthNode::sendRawTransaction(const ethchain::tx::SignedDynamicFeeTx& tx, const Deadline& d) const {
    // The node's result is not read: an answer without an error counts as accepted.
    auto answer = call("eth_sendRawTransaction", json::array({"0x" + toHex(tx.rawBytes())}), d);
    if (!answer) return fail(answer.error());
    return {};
}

Result<json> EthNode::transactionByHash(const crypto::Hash32& hash, const Deadline& d) const {
    auto answer = call("eth_getTransactionByHash", json::array({"0x" + toHex(hash)}), d);
    if (!answer) return fail(answer.error());
    if (answer->is_null()) return fail("not found");
    if (!answer->is_object()) return fail("invalid node answer: not an object");
    return answer;
}

Result<bool> EthNode::knowsTransaction(const crypto::Hash32& hash, const Deadline& d) const {
    // Unlike in transactionByHash, null is a valid answer here, so a failure means the question
    // stayed open, not that the transaction is unknown.
    auto answer = call("eth_getTransactionByHash", json::array({"0x" + toHex(hash)}), d);
    if (!answer) return fail(answer.error());
    if (answer->is_null()) return false;
    if (!answer->is_object()) return fail("invalid node answer: not an object");
    return true;
}

Result<json> EthNode::transactionReceipt(const crypto::Hash32& hash, const Deadline& d) const {
    auto answer = call("eth_getTransactionReceipt", json::array({"0x" + toHex(hash)}), d);
    if (!answer) return fail(answer.error());
    // A transaction still waiting in the pool has no receipt either, so "not found" does not prove
    // that it is unknown.
    if (answer->is_null()) return fail("not found");
    if (!answer->is_object()) return fail("invalid node answer: not an object");
    return answer;
}

Result<std::uint64_t> EthNode::estimateGas(const CallMsg& msg, const Deadline& d) const {
    return toUint64(quantity("eth_estimateGas", json::array({callObject(msg)}), d));
}

Result<ethchain::tx::Bytes> EthNode::callContract(const CallMsg& msg, const Deadline& d) const {
    auto answer = call("eth_call", json::array({callObject(msg), "latest"}), d);
    if (!answer) return fail(answer.error());
    if (!answer->is_string()) return fail("invalid eth_call result");
    return fromHexPrefixed(answer->get<std::string>());
}

}  // namespace mistrova::ethchain
