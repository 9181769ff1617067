/*
 * Runs the test node as a child process tied to two pipes: the constructor forks it and reads its
 * port from its standard output, and the destructor closes its standard input to end it. In
 * between, airdrop() and balance() go through rpc(), which turns a failed call into an exception.
 */
#include "support/solana_node.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "rpc/json_rpc_client.h"
#include "support/anvil_node.h"

namespace mistrova::testing {
namespace {

// The first line the server prints: its port. Gives up after 30 s.
int readPort(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waits at most 100 ms at a time so that the deadline is looked at again even when the
        // child stays silent.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        // A child that exits early closes the pipe, which ends the wait at once with port 0, the
        // value for failure.
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return std::stoi(line);
        line.push_back(c);
    }
    return 0;
}

}  // namespace

SolanaNode::SolanaNode() {
    const std::string script = peersDir() + "/scripts/solana-rpc-server.mjs";
    // Checked before the fork, so a missing package is reported with its remedy and not as a child
    // that printed no port.
    if (!std::filesystem::exists(peersDir() + "/node_modules/litesvm")) {
        throw std::runtime_error("litesvm is missing: run scripts/bootstrap");
    }
    int in[2];
    int out[2];
    // Close-on-exec keeps the pipe ends out of exec'd programs, while dup2 clears the flag on the
    // child's descriptors 0 and 1. A stray copy of the write end would keep the server from seeing
    // its input end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (::chdir(peersDir().c_str()) != 0) ::_exit(127);
        ::execlp("node", "node", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    port_ = readPort(out[0]);
    ::close(out[0]);
    // The destructor does not run when a constructor throws, so the child is killed and reaped
    // here.
    if (port_ <= 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("the Solana test node printed no port within 30 s");
    }
}

SolanaNode::~SolanaNode() {
    if (toChild_ >= 0) ::close(toChild_);
    if (pid_ <= 0) return;
    // Gives the server about 5 s (50 waits of 100 ms) to leave by itself before it is killed;
    // waitpid also reaps it, so no zombie remains.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

nlohmann::json SolanaNode::rpc(const std::string& method, const nlohmann::json& params) {
    auto client = JsonRpcClient::make(url());
    auto result = (*client)->call(method, params, std::chrono::seconds(30));
    if (!result) throw std::runtime_error(method + ": " + result.error().message);
    return *result;
}

void SolanaNode::airdrop(const std::string& address, std::uint64_t lamports) {
    rpc("requestAirdrop", {address, lamports});
}

std::uint64_t SolanaNode::balance(const std::string& address) {
    return rpc("getBalance", {address}).at("value").get<std::uint64_t>();
}

}  // namespace mistrova::testing
