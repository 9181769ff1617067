#pragma once
// A node on a loopback port that answers every HTTP request with the body
// (and status) last set: the fuzz input, played as a node's answer through
// the real transport. The test server keeps connections alive; told to
// record nothing, it runs for millions of requests in constant memory.
#include <mutex>
#include <string>

#include "support/http_test_server.h"

namespace mistrova::fuzz {

class LoopbackNode {
public:
    std::string url() const { return server_.url(); }
    void setAnswer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        answer_ = testing::HttpReply{.status = status, .body = std::move(body)};
    }

private:
    testing::HttpReply current() {
        std::lock_guard lock(mutex_);
        return answer_;
    }

    std::mutex mutex_;
    testing::HttpReply answer_;
    testing::HttpTestServer server_{[this](const std::string&) { return current(); }, testing::KeepRequests::No};
};

}  // namespace mistrova::fuzz
