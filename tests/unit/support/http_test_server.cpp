/*
 * Listens on loopback, accepts on one thread and serves each connection on a thread of its own,
 * which passes request bodies to the handler and sends back its replies. mutex_ guards the kept
 * requests and the list of client sockets, which these threads share. The destructor ends the
 * accept thread first, so no worker can be added while it shuts down the clients and joins the
 * rest.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

namespace mistrova::testing {

HttpTestServer::HttpTestServer(Handler handler, KeepRequests keep) : handler_(std::move(handler)), keep_(keep) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // The kernel picked the port at bind, so it is read back here, before the thread starts and
    // before url() can be used.
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        // Closed connections are marked -1: their numbers may belong to
        // another file by now.
        for (int fd : clientFds_) {
            if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Joined with mutex_ released: each worker takes it in ~Closed on its way out, and holding it
    // here would deadlock.
    for (auto& worker : workers_) worker.join();
}

std::vector<std::string> HttpTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Wakes at least every 100 ms to look at stopping_ again.
        if (::poll(&p, 1, 100) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        // Listed before its worker starts, so the worker finds the entry to mark when it ends.
        clientFds_.push_back(fd);
        workers_.emplace_back([this, fd] { serveConnection(fd); });
    }
}

// Requests come from our own client: a header block with Content-Length.
void HttpTestServer::serveConnection(int fd) {
    // Runs on every way out of serveConnection. Marking and closing happen under one lock, so the
    // destructor cannot shut down a number that has been reused.
    struct Closed {
        HttpTestServer& server;
        int fd;
        ~Closed() {
            std::lock_guard lock(server.mutex_);
            for (int& client : server.clientFds_) {
                if (client == fd) client = -1;
            }
            ::close(fd);
        }
    } closed{*this, fd};
    std::string buffer;
    char chunk[8192];
    while (!stopping_) {
        std::size_t headerEnd;
        // Searches before receiving, as the last read may already have brought in the next
        // request.
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::size_t length = 0;
        for (const std::string_view name : {"Content-Length: ", "content-length: "}) {
            // A match past the header block is body text and is ignored; with no header the length
            // stays 0 and the body is empty.
            if (auto at = buffer.find(name); at != std::string::npos && at < headerEnd) {
                const char* digits = buffer.data() + at + name.size();
                std::from_chars(digits, buffer.data() + headerEnd, length);
            }
        }
        // The 4 is the blank-line mark itself: with headerEnd 100 and length 20, it waits for 124
        // bytes and takes the body from offset 104.
        while (buffer.size() < headerEnd + 4 + length) {
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::string body = buffer.substr(headerEnd + 4, length);
        buffer.erase(0, headerEnd + 4 + length);
        if (keep_ == KeepRequests::Yes) {
            std::lock_guard lock(mutex_);
            requests_.push_back(body);
        }
        // Called without the lock and from several connection threads, so a handler that shares
        // state must guard it itself.
        HttpReply reply = handler_(body);
        if (reply.hang) {
            // Hold the connection open, answering nothing, until the test ends.
            while (!stopping_ && ::recv(fd, chunk, sizeof chunk, 0) > 0) {}
            return;
        }
        // The connection stays open after a reply, so Content-Length is what tells the client
        // where the body ends.
        std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
        ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
    }
}

}  // namespace mistrova::testing
