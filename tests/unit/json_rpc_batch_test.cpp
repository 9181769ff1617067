// JSON-RPC batches against a local HTTP server that answers as a test
// tells it: replies in any order are put back in request order, every
// reply is checked, and a node that does not take batches is told apart
// from one that answers them wrongly.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "rpc/json_rpc_client.h"
#include "support/http_test_server.h"

namespace mistrova {
namespace {

using nlohmann::json;
using testing::HttpReply;
using testing::HttpTestServer;

// The tests index requests and replies 0 to 2, so the list must keep at least three entries, in
// this order. Ids are absent here because the client assigns them when it sends.
const std::vector<RpcRequest> kThree = {
    {"eth_chainId", json::array()},
    {"eth_getBalance", json::array({"0x0000000000000000000000000000000000000001", "latest"})},
    {"eth_call", json::array({json::object(), "latest"})},
};

// A server whose batch answer is made from the request list by answer.
struct BatchNode {
    // The callable is captured by value, so the handler keeps its own copy for as long as the
    // server runs. The status is fixed at 200, so a refusal by HTTP status needs a server built
    // directly.
    explicit BatchNode(std::function<json(const json& requests)> answer)
        : server([answer](const std::string& body) { return HttpReply{200, answer(json::parse(body)).dump()}; }) {}
    // There are three outcomes to tell apart: an error in the outer Result when the batch failed,
    // an empty optional when the node does not take batches, and otherwise a list in which each
    // entry holds its own result or error.
    Result<std::optional<std::vector<RpcReply>>> ask(const std::vector<RpcRequest>& requests = kThree) {
        auto client = JsonRpcClient::make(server.url());
        return (*client)->callBatch(requests);
    }
    HttpTestServer server;
};

// The id is copied from the request, since it is what ties a reply to its request when the order
// differs.
json resultFor(const json& request, const json& result) {
    return {{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", result}};
}

TEST(JsonRpcBatch, OneRequestRepliesBackInRequestOrderWithErrorsKept) {
    BatchNode node([](const json& requests) {
        json out = json::array();
        // Reversed, as a node may.
        out.push_back({{"jsonrpc", "2.0"}, {"id", requests[2]["id"]},
                       {"error", {{"code", 3}, {"message", "execution reverted"}, {"data", "0x08c379a0"}}}});
        out.push_back(resultFor(requests[1], "0x10"));
        out.push_back(resultFor(requests[0], "0x7a69"));
        return out;
    });
    auto replies = node.ask();
    ASSERT_TRUE(replies) << replies.error().message;
    ASSERT_TRUE(replies->has_value());
    // The first dereference opens the Result and the second the optional; both were asserted just
    // above.
    const std::vector<RpcReply>& r = **replies;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], RpcReply(json("0x7a69")));
    EXPECT_EQ(r[1], RpcReply(json("0x10")));
    // The error was sent first but belongs to the third request, so it must land at index 2. One
    // failed call leaves the other two results usable and does not fail the batch.
    ASSERT_FALSE(r[2].has_value());
    EXPECT_EQ(r[2].error().code, 3);
    EXPECT_EQ(r[2].error().message, "execution reverted");
    EXPECT_EQ(r[2].error().data, "0x08c379a0");

    // The three went out as one list, each with its own id and method.
    ASSERT_EQ(node.server.requests().size(), 1u);
    // The server recorded a single body, so all three requests must be inside it.
    const json sent = json::parse(node.server.requests()[0]);
    ASSERT_TRUE(sent.is_array());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1]["method"], "eth_getBalance");
    EXPECT_EQ(sent[1]["params"], kThree[1].params);
    EXPECT_NE(sent[0]["id"], sent[1]["id"]);
}

TEST(JsonRpcBatch, ANodeThatDoesNotTakeBatchesIsToldApart) {
    // Each refusal is valid JSON but not a list: an error object with a null id, a string, and
    // null. That shape is what marks a node as not taking batches.
    const json refusals[] = {
        {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "batch not supported"}}}},
        "batches disabled",
        nullptr,
    };
    for (const json& refusal : refusals) {
        BatchNode node([&](const json&) { return refusal; });
        auto replies = node.ask();
        // The outer Result must succeed here, because a node without batch support is an answer
        // and not a failure; only the optional is empty.
        ASSERT_TRUE(replies) << replies.error().message;
        EXPECT_FALSE(replies->has_value()) << refusal.dump();
    }
    // Here the refusal is the HTTP status, with a body that is not JSON, and it must lead to the
    // same empty optional.
    HttpTestServer refusing([](const std::string&) { return HttpReply{405, "method not allowed"}; });
    auto replies = (*JsonRpcClient::make(refusing.url()))->callBatch(kThree);
    ASSERT_TRUE(replies) << replies.error().message;
    EXPECT_FALSE(replies->has_value());
}

// A list that does not answer each request exactly once, well formed, is refused whole.
TEST(JsonRpcBatch, AWrongListIsRefused) {
    using Answer = std::function<json(const json&)>;
    // Most cases spoil one reply and keep the others well formed, so the refusal can be traced to
    // that fault. The request answered twice still gives three replies for three requests, so
    // comparing lengths would not catch it: the first id appears twice and the second never.
    const std::vector<std::pair<std::string, Answer>> cases = {
        {"a reply missing", [](const json& q) { return json::array({resultFor(q[0], "0x1"), resultFor(q[1], "0x1")}); }},
        {"a reply extra",
         [](const json& q) {
             return json::array({resultFor(q[0], "0x1"), resultFor(q[1], "0x1"), resultFor(q[2], "0x1"),
                                 resultFor(q[2], "0x1")});
         }},
        {"one request answered twice",
         [](const json& q) { return json::array({resultFor(q[0], "0x1"), resultFor(q[0], "0x1"), resultFor(q[2], "0x1")}); }},
        {"an id of no request",
         [](const json& q) {
             json stray = resultFor(q[1], "0x1");
             // The test relies on the client not having given this id to one of its three
             // requests.
             stray["id"] = 999999;
             return json::array({resultFor(q[0], "0x1"), stray, resultFor(q[2], "0x1")});
         }},
        {"an id as text",
         [](const json& q) {
             json text = resultFor(q[1], "0x1");
             // dump() turns a numeric id into its text, so 7 becomes "7". The digits match but the
             // JSON type does not, and that must be enough to refuse the list.
             text["id"] = text["id"].dump();
             return json::array({resultFor(q[0], "0x1"), text, resultFor(q[2], "0x1")});
         }},
        {"neither result nor error",
         [](const json& q) {
             return json::array({resultFor(q[0], "0x1"), json{{"jsonrpc", "2.0"}, {"id", q[1]["id"]}}, resultFor(q[2], "0x1")});
         }},
        {"an error without a code",
         [](const json& q) {
             json bad = {{"jsonrpc", "2.0"}, {"id", q[1]["id"]}, {"error", {{"message", "no"}}}};
             return json::array({resultFor(q[0], "0x1"), bad, resultFor(q[2], "0x1")});
         }},
        {"an error that is a text",
         [](const json& q) {
             json bad = {{"jsonrpc", "2.0"}, {"id", q[1]["id"]}, {"error", "no"}};
             return json::array({resultFor(q[0], "0x1"), bad, resultFor(q[2], "0x1")});
         }},
        {"a reply that is not an object", [](const json& q) { return json::array({resultFor(q[0], "0x1"), "0x1", resultFor(q[2], "0x1")}); }},
    };
    for (const auto& [label, answer] : cases) {
        BatchNode node(answer);
        auto replies = node.ask();
        // It is the outer Result that must fail. An empty optional would make has_value() true
        // here and wrongly report a node that does not take batches.
        EXPECT_FALSE(replies.has_value()) << label;
    }
}

TEST(JsonRpcBatch, ADetailedCallKeepsTheErrorObject) {
    HttpTestServer server([](const std::string& body) {
        const json request = json::parse(body);
        // A single call arrives as one object and not a list, so the method can be read directly
        // and decides between the error and the result.
        if (request["method"] == "eth_call") {
            return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]},
                                       {"error", {{"code", -32601}, {"message", "the method eth_call does not exist"}}}}
                                      .dump()};
        }
        return HttpReply{200, resultFor(request, "0x2a").dump()};
    });
    auto client = *JsonRpcClient::make(server.url());
    auto ok = client->callDetailed({"eth_chainId", json::array()});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, RpcReply(json("0x2a")));
    auto missing = client->callDetailed({"eth_call", json::array()});
    // The outer Result holds a value although the node reported an error: the exchange itself
    // worked, and the node's error object sits one level further in, with its code intact for
    // isMissingMethod.
    ASSERT_TRUE(missing);
    ASSERT_FALSE(missing->has_value());
    EXPECT_TRUE(isMissingMethod(missing->error()));
}

TEST(JsonRpcBatch, AMissingMethodIsToldFromAFailedCall) {
    struct Case { std::int64_t code; const char* message; bool missing; };
    // The codes -32601 and -32004 decide alone, whatever the message says. With -32000 the message
    // decides: "Method not found" counts as missing, but a bare "not found" does not, as it could
    // refer to something other than the method.
    const Case cases[] = {
        {-32601, "anything", true},
        {-32004, "anything", true},
        {-32000, "the method eth_call does not exist/is not available", true},
        {-32000, "Method not found", true},
        {3, "execution reverted: balance too low", false},
        {-32000, "insufficient funds for gas * price + value", false},
        {-32000, "not found", false},
    };
    // The third field is the error's data, left null because these cases differ only in code and
    // message.
    for (const Case& c : cases) EXPECT_EQ(isMissingMethod(RpcError{c.code, c.message, nullptr}), c.missing) << c.message;
}

}  // namespace
}  // namespace mistrova
