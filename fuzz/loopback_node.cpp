/*
 * Answers HTTP requests on a loopback port with whatever status and body setAnswer stored last.
 * The constructor binds the port and starts an accept thread, which gives each connection its own
 * worker running serve. A request is only measured, to find where the next one starts; its content
 * does not affect the answer. mutex_ guards the stored answer and the list of open connections,
 * which the workers and the destructor share.
 */
#include "loopback_node.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace mistrova::fuzz {

LoopbackNode::LoopbackNode() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // sin_port stays 0, so the system picks a free port; getsockname below reads back which one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackNode::~LoopbackNode() {
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    // Joined first, so that clients_ and workers_ can no longer grow while they are walked below.
    acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        for (int fd : clients_) {
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Joined without the lock, since each worker takes mutex_ in ~Closed on its way out.
    for (auto& worker : workers_) worker.join();
}

void LoopbackNode::setAnswer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void LoopbackNode::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 100 ms timeout lets the loop look at stopping_ even when nobody connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        clients_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

// Requests come from our own client: a header block with Content-Length.
void LoopbackNode::serve(int fd) {
    struct Closed {
        LoopbackNode& node;
        int fd;
        ~Closed() {
            std::lock_guard lock(node.mutex_);
            for (int& client : node.clients_) {
                // Cleared before the close, so the destructor cannot shut down a reused descriptor
                // number.
                if (client == fd) client = -1;
            }
            ::close(fd);
        }
    } closed{*this, fd};
    std::string buffer;
    char chunk[8192];
    while (!stopping_) {
        std::size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::size_t length = 0;
        for (const char* name : {"Content-Length: ", "content-length: "}) {
            if (auto at = buffer.find(name); at != std::string::npos && at < headerEnd) {
                length = std::strtoul(buffer.c_str() + at + 16, nullptr, 10);
            }
        }
        // With headerEnd 120 and length 45 the request ends at byte 169; bytes past that stay
        // buffered for the next round.
        while (buffer.size() < headerEnd + 4 + length) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        buffer.erase(0, headerEnd + 4 + length);
        std::string response;
        {
            std::lock_guard lock(mutex_);
            response = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(body_.size()) + "\r\n\r\n" + body_;
        }
        ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
    }
}

}  // namespace mistrova::fuzz
