// JSON-RPC 2.0 over HTTP against a real local HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <nlohmann/json.hpp>

#include "rpc/json_rpc_client.h"
#include "support/http_test_server.h"

namespace mistrova {
namespace {

using nlohmann::json;
using testing::HttpReply;
using testing::HttpTestServer;

HttpReply resultOf(const std::string& body, const json& result) {
    json request = json::parse(body);
    return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", result}}.dump()};
}

TEST(JsonRpcClient, MakingChecksTheAddressFormOnly) {
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"http://127.0.0.1:1", true}, {"https://node.example", true}, {"", false},
        {"ftp://x", false}, {"127.0.0.1:8545", false}, {"file:///etc/passwd", false},
        {"http://a b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonRpcClient::make(c.url).has_value(), c.ok) << c.url;
}

TEST(JsonRpcClient, SendsARequestAndAnswersTheResult) {
    HttpTestServer server([](const std::string& body) { return resultOf(body, "0x2a"); });
    auto client = JsonRpcClient::make(server.url());
    ASSERT_TRUE(client);
    auto result = (*client)->call("eth_chainId", json::array());
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, "0x2a");

    json sent = json::parse(server.requests().at(0));
    EXPECT_EQ(sent["jsonrpc"], "2.0");
    EXPECT_EQ(sent["method"], "eth_chainId");
    EXPECT_EQ(sent["params"], json::array());
}

TEST(JsonRpcClient, ReusesOneConnection) {
    HttpTestServer server([](const std::string& body) { return resultOf(body, 1); });
    auto client = *JsonRpcClient::make(server.url());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client->call("m", json::array()));
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST(JsonRpcClient, ANodeErrorBecomesItsMessage) {
    HttpTestServer server([](const std::string& body) {
        json request = json::parse(body);
        return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]},
                                   {"error", {{"code", -32000}, {"message", "insufficient funds"}}}}.dump()};
    });
    auto result = (*JsonRpcClient::make(server.url()))->call("eth_sendRawTransaction", json::array({"0x"}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "insufficient funds");
}

TEST(JsonRpcClient, BrokenAnswersAreErrors) {
    struct Case { HttpReply reply; };
    const Case cases[] = {
        {{200, "not json"}}, {{200, R"({"jsonrpc":"2.0","id":1})"}}, {{500, "oops"}}, {{404, ""}},
    };
    for (const Case& c : cases) {
        HttpTestServer server([&](const std::string&) { return c.reply; });
        auto result = (*JsonRpcClient::make(server.url()))->call("m", json::array());
        EXPECT_FALSE(result) << c.reply.body;
        if (!result) {
            EXPECT_FALSE(result.error().message.empty());
        }
    }
}

TEST(JsonRpcClient, ATransportFailureIsItsOwnText) {
    int port;
    {
        HttpTestServer server([](const std::string&) { return HttpReply{}; });
        port = std::stoi(server.url().substr(server.url().rfind(':') + 1));
    }
    auto result = (*JsonRpcClient::make("http://127.0.0.1:" + std::to_string(port)))->call("m", json::array());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("127.0.0.1"), std::string::npos) << result.error().message;
}

// A request the node holds is given up at its own limit, and the client
// goes on: the next request (the node answers this one) gets its answer.
TEST(JsonRpcClient, ANodeThatNeverAnswersTimesOutAndTheNextRequestIsAnswered) {
    std::atomic<int> served{0};
    HttpTestServer server([&served](const std::string& body) {
        return served++ == 0 ? HttpReply{200, "", true} : resultOf(body, "0x1");
    });
    auto client = *JsonRpcClient::make(server.url());
    // On a thread of its own, so that a client that ignored the limit fails
    // here instead of holding the test until its one-minute ceiling. The
    // wait is a hang guard, not a measure of the limit.
    auto held = std::async(std::launch::async, [&client] {
        return client->call("eth_getBalance", json::array(), std::chrono::milliseconds(300));
    });
    ASSERT_EQ(held.wait_for(JsonRpcClient::kDefaultCeiling / 2), std::future_status::ready)
        << "the request was not given up at its limit";
    auto result = held.get();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("deadline exceeded"), std::string::npos) << result.error().message;

    auto next = client->call("eth_chainId", json::array());
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(*next, "0x1");
    EXPECT_EQ(server.requests().size(), 2u);
}

// Giving up is for the whole process and for good, so it runs in a child
// process of its own. The node holds the request; giving up ends it at once
// instead of at its one-minute ceiling, and a later request never starts.
int requestsGivenUpWhileWaiting() {
    HttpTestServer server([](const std::string&) { return HttpReply{200, "", true}; });
    auto client = *JsonRpcClient::make(server.url());
    std::thread closing([&server] {
        while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        JsonRpcClient::abandonAll();
    });
    auto waiting = client->call("eth_estimateGas", json::array());
    closing.join();
    auto later = client->call("eth_chainId", json::array());
    const bool givenUp = !waiting && waiting.error().message.find("closing") != std::string::npos;
    const bool neverStarted = !later && server.requests().size() == 1;
    return givenUp && neverStarted ? 0 : 1;
}

TEST(JsonRpcClientDeathTest, GivingUpEndsAWaitingRequestAndRefusesLaterOnes) {
    EXPECT_EXIT(std::exit(requestsGivenUpWhileWaiting()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mistrova
