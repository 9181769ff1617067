// Batches and detailed replies of the JSON-RPC client.
#include <algorithm>
#include <cctype>
#include <map>

#include "base/guarded_json.h"
#include "rpc/json_rpc_client.h"

namespace mistrova {
namespace {

using nlohmann::json;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// from 0x80 up would be where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Result<json> parseAnswer(const std::string& body) {
    // Measured on the raw text, before the parser builds anything from it.
    if (!jsonNestingWithin(body, kMaxGuardedJsonDepth)) return fail("invalid JSON-RPC response: nested too deeply");
    // The false turns exceptions off: malformed text gives a discarded value, tested next.
    json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded()) return fail("invalid JSON-RPC response");
    return answer;
}

// One reply object: exactly one of "result" and "error", the error an object
// with an integer code and a text message.
Result<RpcReply> readReply(const json& reply) {
    if (!reply.is_object()) return fail("invalid JSON-RPC response: a reply is not an object");
    auto error = reply.find("error");
    auto result = reply.find("result");
    // A null error counts as none, so {"result": 5, "error": null} is a success.
    const bool failed = error != reply.end() && !error->is_null();
    if (!failed) {
        // Only an absent result is refused; a null one is a valid answer and is passed on as null.
        if (result == reply.end()) return fail("invalid JSON-RPC response: no result");
        return RpcReply(*result);
    }
    if (result != reply.end() && !result->is_null()) return fail("invalid JSON-RPC response: result and error");
    if (!error->is_object()) return fail("invalid JSON-RPC response: the error is not an object");
    auto code = error->find("code");
    auto message = error->find("message");
    if (code == error->end() || !code->is_number_integer()) {
        return fail("invalid JSON-RPC response: the error has no integer code");
    }
    if (message == error->end() || !message->is_string()) {
        return fail("invalid JSON-RPC response: the error has no message");
    }
    // "data" is optional and becomes null when the node leaves it out.
    RpcError out{code->get<std::int64_t>(), message->get<std::string>(), error->value("data", json())};
    // The outer Result says the reply was readable; the node's own error travels inside it, so
    // callers can tell the two apart.
    return RpcReply(std::unexpected(std::move(out)));
}

// Null params are sent as an empty array.
json requestObject(long id, const RpcRequest& request) {
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"method", request.method},
            {"params", request.params.is_null() ? json::array() : request.params}};
}

}  // namespace

// The code decides first, then the wording, since nodes differ in the codes they use. The text
// must hold "method" as well as one of the phrases: "Method foo Not Found" matches once lowered,
// "header not found" does not.
bool isMissingMethod(const RpcError& error) {
    if (error.code == -32601 || error.code == -32004) return true;
    const std::string text = lower(error.message);
    if (text.find("method") == std::string::npos) return false;
    for (const char* says : {"not found", "not supported", "does not exist", "not available", "unsupported"}) {
        if (text.find(says) != std::string::npos) return true;
    }
    return false;
}

// Fails only when no usable reply came back; an error reported by the node is a successful call
// with the error inside. The lock is held through post because the calls share one curl handle and
// the id counter.
Result<RpcReply> JsonRpcClient::callDetailed(const RpcRequest& request, std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    const long id = nextId_++;
    auto body = post(requestObject(id, request).dump(), timeout);
    if (!body) return fail(body.error());
    auto answer = parseAnswer(*body);
    if (!answer) return fail(answer.error());
    if (!answer->is_object()) return fail("invalid JSON-RPC response");
    // A missing or null id is let through, as JSON-RPC answers with a null id when it could not
    // read the request's; a different id is refused.
    if (auto answered = answer->find("id"); answered != answer->end() && !answered->is_null() && *answered != id) {
        return fail("invalid JSON-RPC response: id mismatch");
    }
    return readReply(*answer);
}

// Three outcomes: a failure for a malformed answer, an empty optional when the node gave no batch
// answer and the caller may ask one by one, or the replies in the order of the requests.
Result<std::optional<std::vector<RpcReply>>> JsonRpcClient::callBatch(const std::vector<RpcRequest>& requests,
                                                                      std::chrono::milliseconds timeout) {
    // Nothing is sent for no requests; JSON-RPC treats an empty batch as invalid.
    if (requests.empty()) return std::optional<std::vector<RpcReply>>(std::vector<RpcReply>{});
    std::lock_guard lock(mutex_);
    json batch = json::array();
    // Replies may arrive in any order, so each id remembers its request's index: with ids 7, 8 and
    // 9, the reply to 9 goes to slot 2.
    std::map<long, std::size_t> positions;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const long id = nextId_++;
        positions.emplace(id, i);
        batch.push_back(requestObject(id, requests[i]));
    }
    auto body = post(batch.dump(), timeout);
    // A transport failure says nothing about batches, but asking one by one
    // costs the caller at most the same failure again.
    if (!body) return std::optional<std::vector<RpcReply>>();
    auto answer = parseAnswer(*body);
    if (!answer) return fail(answer.error());
    // A single object instead of an array, such as one error for the whole batch, is taken as no
    // batch support.
    if (!answer->is_array()) return std::optional<std::vector<RpcReply>>();

    if (answer->size() != requests.size()) {
        return fail("invalid JSON-RPC batch response: " + std::to_string(answer->size()) + " replies for " +
                    std::to_string(requests.size()) + " requests");
    }
    std::vector<std::optional<RpcReply>> ordered(requests.size());
    for (const json& reply : *answer) {
        // value() throws on anything but an object, hence the test first.
        const json id = reply.is_object() ? reply.value("id", json()) : json();
        if (!id.is_number_integer()) return fail("invalid JSON-RPC batch response: a reply without our id");
        auto position = positions.find(id.get<long>());
        if (position == positions.end()) return fail("invalid JSON-RPC batch response: a reply to no request");
        if (ordered[position->second]) return fail("invalid JSON-RPC batch response: a request answered twice");
        auto read = readReply(reply);
        // One malformed reply fails the whole batch; a node error in a well-formed reply only
        // fills its own slot.
        if (!read) return fail(read.error());
        ordered[position->second] = std::move(*read);
    }
    std::vector<RpcReply> out;
    out.reserve(ordered.size());
    for (auto& reply : ordered) out.push_back(std::move(*reply));  // every one is set: counts and ids match
    return std::optional<std::vector<RpcReply>>(std::move(out));
}

}  // namespace mistrova
