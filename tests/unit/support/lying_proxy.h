#pragma once
// A JSON-RPC proxy in front of a real test node (anvil or the Solana test
// node) that passes every request on and lets a test change one answer:
// the way to show what the wallet does when a node lies well (a well-formed
// answer that is false) while everything else stays real.
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/http_test_server.h"

namespace mistrova::testing {

class LyingProxy {
public:
    // Called for every request with the method, its parameters and the
    // answer the real node gave (the whole response object: "result" or
    // "error"); it may rewrite the answer in place.
    using Rewrite = std::function<void(const std::string& method, const nlohmann::json& params,
                                       nlohmann::json& answer)>;

    LyingProxy(std::string upstreamUrl, Rewrite rewrite);
    LyingProxy(const LyingProxy&) = delete;
    LyingProxy& operator=(const LyingProxy&) = delete;

    std::string url() const { return server_.url(); }
    // Replaces the rewrite (for a test that lies only after some setup).
    void setRewrite(Rewrite rewrite);
    // The parameters of each request of the method that reached the proxy, in order.
    std::vector<nlohmann::json> asked(const std::string& method) const;

private:
    HttpReply reply(const std::string& body);
    nlohmann::json answerOne(const nlohmann::json& request);

    std::string upstream_;
    mutable std::mutex mutex_;
    Rewrite rewrite_;
    std::vector<std::pair<std::string, nlohmann::json>> requests_;
    HttpTestServer server_;  // last: its threads may call reply() until it is destroyed
};

}  // namespace mistrova::testing
