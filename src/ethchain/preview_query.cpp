/*
 * Gathers what a preview needs from the node and turns the raw replies into one checked
 * ChainState. requestsFor lays out the requests and remembers each one's position, ask sends them,
 * and askChainState reads every reply back by its position. Small readers convert replies into
 * numbers, bytes or texts; those for required values return an error, while those for the
 * simulation and the token's details fall back to an unknown or empty value. revertText also
 * serves the simulation, explaining why a call failed.
 */
#include "ethchain/preview_query.h"

#include <algorithm>

#include "abicodec/codec.h"
#include "base/hex.h"
#include "ethchain/eth_node.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;
using ethchain::tx::U256;

constexpr std::array<std::uint8_t, 4> kDecimalsCall = {0x31, 0x3c, 0xe5, 0x67};  // decimals()
constexpr std::array<std::uint8_t, 4> kSymbolCall = {0x95, 0xd8, 0x9b, 0x41};    // symbol()
constexpr std::array<std::uint8_t, 4> kErrorString = {0x08, 0xc3, 0x79, 0xa0};   // Error(string)
constexpr std::array<std::uint8_t, 4> kPanic = {0x4e, 0x48, 0x7b, 0x71};         // Panic(uint256)
constexpr unsigned kMostDecimals = 255;
constexpr std::size_t kLongestSymbol = 64;  // bytes

// Carries no fee fields: the fees are worked out only from the answers to this same batch. Without
// a recipient "to" is left out, which makes the call a contract creation.
json simulationObject(const PreviewAsk& ask) {
    json object;
    object["from"] = addressParam(ask.sender);
    if (ask.to) object["to"] = addressParam(*ask.to);
    object["gas"] = quantityParam(ask.gas);
    object["value"] = quantityParam(ask.value);
    if (!ask.data.empty()) object["input"] = "0x" + toHex(ask.data);
    return object;
}

json readCall(const crypto::Address20& contract, std::span<const std::uint8_t> selector) {
    return json::array({json{{"to", addressParam(contract)}, {"input", "0x" + toHex(selector)}}, "latest"});
}

// The positions of the requests in the batch, and the batch itself.
struct Requests {
    std::vector<RpcRequest> list;
    std::size_t nonce = 0, block = 0, tip = 0, price = 0, chain = 0, balance = 0, simulation = 0;
    // Set in groups: the three recipient positions together, and decimals with symbol.
    // askChainState tests only the first of each group before using the others, so a new request
    // must keep to this.
    std::optional<std::size_t> code, recipientBalance, recipientNonce, decimals, symbol;

    std::size_t add(std::string method, json params) {
        list.push_back(RpcRequest{std::move(method), std::move(params)});
        // The position of the request just added, which is also the position of its reply.
        return list.size() - 1;
    }
};

Requests requestsFor(const PreviewAsk& ask) {
    Requests r;
    const std::string sender = addressParam(ask.sender);
    // "pending" also counts the sender's transactions waiting in the node's pool, so the nonce
    // follows them; the balances and the simulation use the latest block.
    r.nonce = r.add("eth_getTransactionCount", json::array({sender, "pending"}));
    r.block = r.add("eth_getBlockByNumber", json::array({"latest", false}));
    r.tip = r.add("eth_maxPriorityFeePerGas", json::array());
    r.price = r.add("eth_gasPrice", json::array());
    r.chain = r.add("eth_chainId", json::array());
    r.balance = r.add("eth_getBalance", json::array({sender, "latest"}));
    r.simulation = r.add("eth_call", json::array({simulationObject(ask), "latest"}));
    if (ask.recipient) {
        const std::string recipient = addressParam(*ask.recipient);
        r.code = r.add("eth_getCode", json::array({recipient, "latest"}));
        r.recipientBalance = r.add("eth_getBalance", json::array({recipient, "latest"}));
        r.recipientNonce = r.add("eth_getTransactionCount", json::array({recipient, "latest"}));
    }
    if (ask.token) {
        r.decimals = r.add("eth_call", readCall(*ask.token, kDecimalsCall));
        r.symbol = r.add("eth_call", readCall(*ask.token, kSymbolCall));
    }
    return r;
}

// One batch, or one request after another for a node that refuses batches.
Result<std::vector<RpcReply>> ask(JsonRpcClient& client, const std::vector<RpcRequest>& requests) {
    // Three outcomes: an error ends the query, a value holding replies is returned as it is, and
    // an empty value leads to the single requests below.
    auto batch = client.callBatch(requests);
    if (!batch) return fail(batch.error());
    if (*batch) return std::move(**batch);
    std::vector<RpcReply> replies;
    for (const RpcRequest& request : requests) {
        auto reply = client.callDetailed(request);
        // Only a failure of the exchange itself stops here. An error the node reports for one
        // request stays inside its reply, so the readers can decide whether it matters.
        if (!reply) return fail(reply.error());
        // Appended in request order, so the recorded positions fit these replies just as they fit
        // a batch.
        replies.push_back(std::move(*reply));
    }
    return replies;
}

// The result of a reply that must have succeeded, or the node's message.
Result<json> resultOf(const RpcReply& reply, const std::string& what) {
    if (!reply) return fail(what + ": " + reply.error().message);
    return *reply;
}

Result<U256> quantityOf(const RpcReply& reply, const std::string& what) {
    auto result = resultOf(reply, what);
    if (!result) return fail(result.error());
    auto value = parseQuantity(*result);
    if (!value) return fail(Error::wrap(what, value.error()));
    return value;
}

Result<std::uint64_t> countOf(const RpcReply& reply, const std::string& what) {
    auto value = quantityOf(reply, what);
    if (!value) return fail(value.error());
    // Checked before the cast, which would otherwise drop the high bits: 2^64 + 3 would read as 3.
    if (*value > std::numeric_limits<std::uint64_t>::max()) return fail(what + ": exceeds 64 bits");
    return static_cast<std::uint64_t>(*value);
}

Result<ethchain::tx::Bytes> bytesOf(const RpcReply& reply, const std::string& what) {
    auto result = resultOf(reply, what);
    if (!result) return fail(result.error());
    if (!result->is_string()) return fail(what + ": not a hexadecimal text");
    auto bytes = fromHexPrefixed(result->get<std::string>());
    if (!bytes) return fail(Error::wrap(what, bytes.error()));
    return bytes;
}

// The latest block's base fee; none for a block without one (a chain
// without dynamic fees).
Result<std::optional<U256>> baseFeeOf(const RpcReply& reply) {
    auto block = resultOf(reply, "latest block");
    if (!block) return fail(block.error());
    if (!block->is_object()) return fail("latest block: not an object");
    auto fee = block->find("baseFeePerGas");
    // A missing or null field is a valid answer and yields an empty optional inside a successful
    // result; a field that is present but malformed is an error.
    if (fee == block->end() || fee->is_null()) return std::optional<U256>();
    auto value = parseQuantity(*fee);
    if (!value) return fail(Error::wrap("latest block's base fee", value.error()));
    return std::optional<U256>(*value);
}

// Never fails the preview. The ok member has three states: true for a completed call, false for a
// call the node rejected, and none when nothing was learned about the transaction.
Simulation simulationOf(const RpcReply& reply) {
    if (!reply) {
        // A node lacking the method says nothing about the transaction, so this must not be
        // reported as a revert.
        if (isMissingMethod(reply.error())) {
            return Simulation{std::nullopt, "the node cannot simulate: " + reply.error().message};
        }
        return Simulation{false, revertText(reply.error())};
    }
    if (!reply->is_string() || !fromHexPrefixed(reply->get<std::string>())) {
        return Simulation{std::nullopt, "the node's simulation answer is not hexadecimal"};
    }
    return Simulation{true, reply->get<std::string>()};
}

// Any failure yields none, since a token need not offer decimals(); the record then leaves out its
// token part instead of showing an amount with a guessed scale.
std::optional<unsigned> decimalsOf(const RpcReply& reply) {
    if (!reply || !reply->is_string()) return std::nullopt;
    auto bytes = fromHexPrefixed(reply->get<std::string>());
    if (!bytes) return std::nullopt;
    auto type = abi::parseTypeName("uint256");
    auto values = abi::decode(std::span(&*type, 1), *bytes);
    if (!values || values->size() != 1) return std::nullopt;
    const BigInteger& count = std::get<BigInteger>(values->front().data);
    // The answer is a full 256-bit number, so it is bounded before the cast to unsigned; 255 is
    // the largest value a uint8 holds.
    if (count > kMostDecimals) return std::nullopt;
    return static_cast<unsigned>(count);
}

std::string anySymbolOf(const RpcReply& reply) {
    if (!reply || !reply->is_string()) return "";
    auto bytes = fromHexPrefixed(reply->get<std::string>());
    if (!bytes) return "";
    auto type = abi::parseTypeName("string");
    // The dynamic string form is tried first; only when it does not decode are the bytes
    // considered as a fixed 32-byte text.
    if (auto values = abi::decode(std::span(&*type, 1), *bytes); values && values->size() == 1) {
        return std::get<std::string>(values->front().data);
    }
    if (bytes->size() != 32) return "";
    // "MKR" followed by 29 zero bytes gives "MKR"; with no zero byte all 32 bytes are taken.
    std::string text(bytes->begin(), std::find(bytes->begin(), bytes->end(), 0));
    return text;
}

// A string, or the bytes32 of older tokens up to its first zero byte. A
// symbol longer than any real one is dropped rather than cut: a cut symbol
// could read as another token's.
std::string symbolOf(const RpcReply& reply) {
    std::string symbol = anySymbolOf(reply);
    // The limit is inclusive and counts bytes, not characters: 64 bytes are kept, 65 give an empty
    // symbol.
    return symbol.size() <= kLongestSymbol ? symbol : std::string();
}

}  // namespace

std::string revertText(const RpcError& error) {
    if (!error.data.is_string()) return error.message;
    auto data = fromHexPrefixed(error.data.get<std::string>());
    // The first four bytes select the error type, so shorter data cannot be classified and the
    // node's message is used.
    if (!data || data->size() < 4) return error.message;
    const std::span<const std::uint8_t> body(data->begin() + 4, data->end());
    if (std::equal(kErrorString.begin(), kErrorString.end(), data->begin())) {
        auto type = abi::parseTypeName("string");
        // A body that does not decode as one string falls through to the node's own message at the
        // end.
        if (auto values = abi::decode(std::span(&*type, 1), body); values && values->size() == 1) {
            return "execution reverted: " + std::get<std::string>(values->front().data);
        }
    }
    if (std::equal(kPanic.begin(), kPanic.end(), data->begin())) {
        auto type = abi::parseTypeName("uint256");
        if (auto values = abi::decode(std::span(&*type, 1), body); values && values->size() == 1) {
            const auto& code = std::get<BigInteger>(values->front().data);
            return "execution reverted: panic " + quantityParam(static_cast<U256>(code));
        }
    }
    return error.message;
}

Result<ChainState> askChainState(JsonRpcClient& client, const PreviewAsk& asked) {
    const Requests r = requestsFor(asked);
    auto replies = ask(client, r.list);
    if (!replies) return fail(replies.error());
    const std::vector<RpcReply>& at = *replies;

    ChainState state;
    auto nonce = countOf(at[r.nonce], "nonce");
    if (!nonce) return fail(nonce.error());
    state.pendingNonce = *nonce;
    auto baseFee = baseFeeOf(at[r.block]);
    if (!baseFee) return fail(baseFee.error());
    state.baseFee = *baseFee;
    auto tip = quantityOf(at[r.tip], "priority fee");
    if (!tip) return fail(tip.error());
    state.priorityFee = *tip;
    // The gas price matters only without a base fee.
    auto price = quantityOf(at[r.price], "gas price");
    if (price) state.gasPrice = *price;
    // A failed price is fatal only when the block has no base fee, because the fees would then be
    // computed from the price alone. A chain with a base fee goes on with gasPrice empty.
    if (!price && !state.baseFee) return fail(price.error());
    auto chain = quantityOf(at[r.chain], "chain id");
    if (!chain) return fail(chain.error());
    state.chainId = *chain;
    auto balance = quantityOf(at[r.balance], "balance");
    if (!balance) return fail(balance.error());
    state.balance = *balance;
    // Stored without an error check: a failed simulation is a result to show, not a reason to give
    // up the preview.
    state.simulation = simulationOf(at[r.simulation]);

    if (r.code) {
        RecipientState recipient;
        auto code = bytesOf(at[*r.code], "recipient's code");
        if (!code) return fail(code.error());
        recipient.code = std::move(*code);
        auto held = quantityOf(at[*r.recipientBalance], "recipient's balance");
        if (!held) return fail(held.error());
        recipient.balance = *held;
        auto count = countOf(at[*r.recipientNonce], "recipient's nonce");
        if (!count) return fail(count.error());
        recipient.nonce = *count;
        state.recipient = std::move(recipient);
    }
    if (r.decimals) {
        state.decimals = decimalsOf(at[*r.decimals]);
        state.symbol = symbolOf(at[*r.symbol]);
    }
    return state;
}

}  // namespace mistrova::ethchain
