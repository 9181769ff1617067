// A node's answer to a JSON-RPC batch, and to every request of a
// transaction preview, played from the fuzz input through the real
// transport (libcurl over loopback).
// Input: the answer body. Each input is played to a fresh client, whose
// requests are numbered from 1, so a seed can answer them by id.
//
// Properties: nothing throws or crashes; every failure has a text; a batch
// taken back holds one reply per request, each the one the body gave that
// request's id.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/diagnostics.h"
#include "ethchain/preview_query.h"
#include "fuzz_support.h"
#include "loopback_node.h"
#include "rpc/json_rpc_client.h"

namespace {

using namespace mistrova;
using nlohmann::json;

const std::vector<RpcRequest> kRequests = {
    {"eth_chainId", json::array()},
    {"eth_gasPrice", json::array()},
    {"eth_call", json::array({json::object(), "latest"})},
};

fuzz::LoopbackNode& node() {
    static auto* instance = new fuzz::LoopbackNode();  // lives for the whole run
    return *instance;
}

// The body's reply to request id, read independently of the client.
json replyWithId(const json& body, long id) {
    for (const json& reply : body) {
        if (reply.is_object() && reply.value("id", json()) == id) return reply;
    }
    return json();
}

void checkBatch(const std::string& body) {
    auto client = JsonRpcClient::make(node().url()).value();
    auto replies = client->callBatch(kRequests, std::chrono::milliseconds(2000));
    if (!replies) {
        FUZZ_CHECK(!replies.error().message.empty(), "a failure says why");
        return;
    }
    if (!*replies) return;  // not a list: the caller asks one by one
    FUZZ_CHECK((*replies)->size() == kRequests.size(), "one reply per request");
    const json parsed = json::parse(body, nullptr, false);
    FUZZ_CHECK(parsed.is_array() && parsed.size() == kRequests.size(), "taken only from a list of that length");
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
        const json reply = replyWithId(parsed, static_cast<long>(i) + 1);
        FUZZ_CHECK(reply.is_object(), "each request answered under its own id");
        const RpcReply& got = (**replies)[i];
        if (got) {
            FUZZ_CHECK(reply.contains("result") && reply["result"] == *got, "the result of that reply");
        } else {
            FUZZ_CHECK(reply["error"]["message"] == got.error().message, "the error of that reply");
        }
    }
}

void checkPreview() {
    auto client = JsonRpcClient::make(node().url()).value();
    ethchain::PreviewAsk ask;
    ask.recipient = crypto::Address20{};
    ask.token = crypto::Address20{};
    ask.gas = 21000;
    auto state = ethchain::askChainState(*client, ask);
    if (!state) FUZZ_CHECK(!state.error().message.empty(), "a failure says why");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        setDiagnosticSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string body(fuzz::asText(data, size));
    node().setAnswer(200, body);
    checkBatch(body);
    checkPreview();
    return 0;
}
