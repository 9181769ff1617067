// How long a request to a node that takes it and never answers waits before
// it is given up: a balance at the program's limit for a node call (the
// figure the user waits on a dead node), and a bare request at a short
// limit of its own, which shows what giving up itself costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "common/config.h"
#include "crypto/eip55.h"
#include "ethchain/eth_node.h"
#include "rpc/json_rpc_client.h"
#include "support/http_test_server.h"

namespace {

using namespace mistrova;
using testing::HttpReply;
using testing::HttpTestServer;

std::unique_ptr<HttpTestServer> silentNode() {
    return std::make_unique<HttpTestServer>([](const std::string&) { return HttpReply{200, "", true}; },
                                            testing::KeepRequests::No);
}

void BM_SilentNodeBalanceGivesUp(benchmark::State& state) {
    auto node = silentNode();
    auto client = JsonRpcClient::make(node->url());
    if (!client) {
        state.SkipWithError(client.error().message.c_str());
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        ethchain::EthNode eth(*client);
        auto wei = eth.balanceAt(crypto::Address20{}, ethchain::Deadline::after(G_Timeout));
        if (wei) state.SkipWithError("a silent node answered a balance");
    }
}
BENCHMARK(BM_SilentNodeBalanceGivesUp)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SilentNodeRequestGivesUpAt300ms(benchmark::State& state) {
    auto node = silentNode();
    auto client = JsonRpcClient::make(node->url());
    if (!client) {
        state.SkipWithError(client.error().message.c_str());
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        auto result = (*client)->call("eth_getBalance", nlohmann::json::array(), std::chrono::milliseconds(300));
        if (result) state.SkipWithError("a silent node answered");
    }
}
BENCHMARK(BM_SilentNodeRequestGivesUpAt300ms)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
