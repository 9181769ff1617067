/*
 * Runs anvil as a child process and talks to it over JSON-RPC. The constructor forks the child,
 * reads its port from the pipe on its standard output, leaves the rest of that pipe to a detached
 * draining thread, and returns once an eth_chainId call succeeds. From then on url() is valid, and
 * rpc and minedReceipt build on it. The destructor stops the child and collects it.
 */
#include "support/anvil_node.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>

#include "rpc/json_rpc_client.h"

namespace mistrova::testing {

std::string peersDir() { return std::string(MISTROVA_SOURCE_DIR) + "/tests/peers"; }

namespace {

// Reads anvil's standard output until its "Listening on 127.0.0.1:<port>"
// line; 0 when the line does not come within the time limit.
int listeningPort(int fd, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string pending;
    while (std::chrono::steady_clock::now() < until) {
        pollfd ready{fd, POLLIN, 0};
        // Waits in slices of 100 ms, so the deadline is checked again even while the node stays
        // silent.
        if (::poll(&ready, 1, 100) <= 0) continue;
        char chunk[1024];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // End of output means the child has gone, for example after a failed exec, so the wait
        // ends early with 0.
        if (n <= 0) return 0;
        pending.append(chunk, static_cast<std::size_t>(n));
        static const std::regex line(R"(Listening on 127\.0\.0\.1:(\d+))");
        std::smatch match;
        if (std::regex_search(pending, match, line)) return std::stoi(match[1].str());
    }
    return 0;
}

}  // namespace

AnvilNode::AnvilNode(const std::vector<std::string>& extraArgs) {
    const std::string anvil = peersDir() + "/node_modules/.bin/anvil";
    if (!std::filesystem::exists(anvil)) throw std::runtime_error("anvil is missing: run scripts/bootstrap");
    // Port 0: the node binds a free port itself and names it, so nodes of
    // tests run side by side never race for one.
    std::vector<std::string> args = {anvil, "--host", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // dup2 clears close-on-exec on the new descriptors: 0 and 1 survive the exec, while the
        // original pipe ends close with it.
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(anvil.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end has to be closed before this; otherwise a dead child would never show
    // up as end of output.
    port_ = listeningPort(out[0], std::chrono::seconds(30));
    // Its later output goes nowhere; the node must not block on a full pipe.
    std::thread([fd = out[0]] {
        char sink[4096];
        while (::read(fd, sink, sizeof sink) > 0) {
        }
        ::close(fd);
    }).detach();
    if (port_ == 0) throw std::runtime_error("anvil did not start listening within 30 s");
    // Ready once it answers; give up after 30 s.
    for (int i = 0; i < 300; ++i) {
        auto client = JsonRpcClient::make(url());
        if (client && (*client)->call("eth_chainId", nlohmann::json::array(), std::chrono::seconds(1))) return;
        int status = 0;
        // A child that has already exited is reaped here, which ends the wait at once instead of
        // using up the remaining tries.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("anvil exited at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("anvil did not answer within 30 s");
}

AnvilNode::~AnvilNode() {
    // The check matters: kill with a pid of -1 would signal every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Gives SIGTERM 50 tries of 100 ms, about five seconds, before SIGKILL; the wait after
        // that blocks, so no zombie is left.
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// Makes a new client for each call, so no connection state carries over; a failed call becomes an
// exception that starts with the method name.
nlohmann::json AnvilNode::rpc(const std::string& method, const nlohmann::json& params) {
    auto client = JsonRpcClient::make(url());
    auto result = (*client)->call(method, params, std::chrono::seconds(30));
    if (!result) throw std::runtime_error(method + ": " + result.error().message);
    return *result;
}

// Asks once before looking at the clock, then again after each 50 ms pause while the receipt is
// null. An error from rpc is not retried but passes to the caller.
nlohmann::json AnvilNode::minedReceipt(const std::string& hash) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    nlohmann::json receipt = rpc("eth_getTransactionReceipt", nlohmann::json::array({hash}));
    while (receipt.is_null() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        receipt = rpc("eth_getTransactionReceipt", nlohmann::json::array({hash}));
    }
    return receipt;
}

}  // namespace mistrova::testing
