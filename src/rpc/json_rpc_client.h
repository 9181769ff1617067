#pragma once
// JSON-RPC 2.0 over HTTP(S): POST, one reused connection per client,
// a time limit per request.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "base/error.h"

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
