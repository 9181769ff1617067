#pragma once
// A node on a loopback port that answers every HTTP request with the body
// (and status) last set: the fuzz input, played as a node's answer through
// the real transport. Keeps connections alive and records nothing, so it
// runs for millions of requests in constant memory.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mistrova::fuzz {

class LoopbackNode {
public:
    LoopbackNode();
    ~LoopbackNode();
    LoopbackNode(const LoopbackNode&) = delete;
    LoopbackNode& operator=(const LoopbackNode&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void setAnswer(int status, std::string body);

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<std::thread> workers_;
    std::vector<int> clients_;
    std::thread acceptThread_;
};

}  // namespace mistrova::fuzz
