#pragma once
// JSON-RPC 2.0 over HTTP(S): POST, one reused connection per client,
// a time limit per request.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "rpc/rpc_reply.h"

namespace mistrova {

class JsonRpcClient {
public:
    // A ceiling for requests that set no limit of their own, so that a dead
    // node cannot hold the call queue forever.
    static constexpr std::chrono::seconds kDefaultCeiling{60};

    // Checks the address's form (http:// or https://) without connecting.
    [[nodiscard]] static Result<std::shared_ptr<JsonRpcClient>> make(const std::string& url);

    ~JsonRpcClient();
    JsonRpcClient(const JsonRpcClient&) = delete;
    JsonRpcClient& operator=(const JsonRpcClient&) = delete;

    // Calls method with params; answers the "result" member. A node's error
    // object becomes its message text; a transport failure or time-out its own text.
    [[nodiscard]] Result<nlohmann::json> call(const std::string& method,
                                              const nlohmann::json& params,
                                              std::chrono::milliseconds timeout = kDefaultCeiling);

    // One request answered with the node's whole error object (code, message,
    // data) kept, for callers that tell one failure from another.
    [[nodiscard]] Result<RpcReply> callDetailed(const RpcRequest& request,
                                                std::chrono::milliseconds timeout = kDefaultCeiling);

    // Every request in one JSON-RPC batch (one round trip); the replies in
    // the order of the requests. A node that does not take batches (its
    // answer is not a list, or the request fails at the HTTP level) gives
    // nullopt: the caller asks one by one. A list that does not answer each
    // request exactly once with a well-formed reply is refused.
    [[nodiscard]] Result<std::optional<std::vector<RpcReply>>> callBatch(
        const std::vector<RpcRequest>& requests, std::chrono::milliseconds timeout = kDefaultCeiling);

    const std::string& url() const { return url_; }

    // The program is ending: every request waiting on a node now, or asked
    // for later, fails at once (within about a second) instead of holding
    // the process alive until its limit. Irreversible; safe from any thread.
    static void abandonAll();

private:
    explicit JsonRpcClient(std::string url);
    [[nodiscard]] Result<std::string> post(const std::string& body, std::chrono::milliseconds timeout);

    std::string url_;
    void* curl_ = nullptr;  // CURL*, reused for keep-alive
    std::mutex mutex_;      // one request at a time on the shared handle
    long nextId_ = 1;

    static inline std::atomic<bool> abandoned_{false};
};

}  // namespace mistrova
