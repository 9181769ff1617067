#pragma once
// A small HTTP/1.1 server on a free loopback port for transport tests and
// the node-answer fuzz target: it answers each POST through a handler, keeps
// connections alive, and can be told to accept and never answer. Needs
// nothing but the standard library and sockets, so the fuzz builds compile
// this file into their own programs.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mistrova::testing {

struct HttpReply {
    int status = 200;
    std::string body;
    bool hang = false;  // accept the request and never answer
};

// Whether request bodies are kept for requests(); a fuzz run serving
// millions of requests keeps nothing, so its memory stays flat.
enum class KeepRequests { Yes, No };

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const std::string& requestBody)>;
    explicit HttpTestServer(Handler handler, KeepRequests keep = KeepRequests::Yes);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connectionsAccepted() const { return connections_.load(); }
    std::vector<std::string> requests() const;

private:
    void acceptLoop();
    void serveConnection(int fd);

    Handler handler_;
    KeepRequests keep_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> clientFds_;
    std::vector<std::thread> workers_;
    std::thread acceptThread_;
};

}  // namespace mistrova::testing
