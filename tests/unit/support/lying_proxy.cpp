/*
 * Answers each HTTP body posted to the test server: reply() parses it and hands a single request,
 * or the members of a batch in turn, to answerOne(), which logs the request, asks the upstream
 * node and lets the rewrite alter the answer. The answer object is built here around the caller's
 * id. One mutex guards the log and the rewrite, which the test and the server's threads share.
 */
#include "support/lying_proxy.h"

#include <chrono>

#include "rpc/json_rpc_client.h"

namespace mistrova::testing {

using nlohmann::json;

LyingProxy::LyingProxy(std::string upstreamUrl, Rewrite rewrite)
    : upstream_(std::move(upstreamUrl)),
      rewrite_(std::move(rewrite)),
      server_([this](const std::string& body) { return reply(body); }) {}

void LyingProxy::setRewrite(Rewrite rewrite) {
    std::lock_guard lock(mutex_);
    rewrite_ = std::move(rewrite);
}

std::vector<json> LyingProxy::asked(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<json> out;
    for (const auto& [name, params] : requests_) {
        if (name == method) out.push_back(params);
    }
    return out;
}

json LyingProxy::answerOne(const json& request) {
    const std::string method = request.value("method", "");
    const json params = request.contains("params") ? request["params"] : json::array();
    Rewrite rewrite;
    {
        // The rewrite is copied under the lock but runs after its release: a slow node holds up
        // neither setRewrite() nor asked(), and a rewrite may call either without deadlocking.
        std::lock_guard lock(mutex_);
        requests_.emplace_back(method, params);
        rewrite = rewrite_;
    }
    json answer = {{"jsonrpc", "2.0"}, {"id", request.contains("id") ? request["id"] : json()}};
    auto client = JsonRpcClient::make(upstream_);
    if (!client) {
        answer["error"] = {{"code", -32000}, {"message", client.error().message}};
    } else if (auto result = (*client)->call(method, params, std::chrono::seconds(30))) {
        answer["result"] = *result;
    } else {
        answer["error"] = {{"code", -32000}, {"message", result.error().message}};
    }
    if (rewrite) rewrite(method, params, answer);
    return answer;
}

HttpReply LyingProxy::reply(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, refused before anything is
    // logged or forwarded.
    const json request = json::parse(body, nullptr, false);
    if (request.is_discarded()) return HttpReply{400, "{}"};
    if (request.is_array()) {  // a batch: each member answered on its own
        json answers = json::array();
        for (const json& one : request) answers.push_back(answerOne(one));
        return HttpReply{200, answers.dump()};
    }
    return HttpReply{200, answerOne(request).dump()};
}

}  // namespace mistrova::testing
