#include "support/anvil_node.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "rpc/json_rpc_client.h"

namespace mistrova::testing {

std::string peersDir() { return std::string(MISTROVA_SOURCE_DIR) + "/tests/peers"; }

int freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

AnvilNode::AnvilNode(const std::vector<std::string>& extraArgs) {
    const std::string anvil = peersDir() + "/node_modules/.bin/anvil";
    if (!std::filesystem::exists(anvil)) throw std::runtime_error("anvil is missing: run scripts/bootstrap");
    port_ = freeLoopbackPort();
    std::vector<std::string> args = {anvil, "--host", "127.0.0.1", "--port", std::to_string(port_)};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(anvil.c_str(), argv.data());
        ::_exit(127);
    }
    // Ready once it answers; give up after 30 s.
    for (int i = 0; i < 300; ++i) {
        auto client = JsonRpcClient::make(url());
        if (client && (*client)->call("eth_chainId", nlohmann::json::array(), std::chrono::seconds(1))) return;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("anvil exited at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("anvil did not answer within 30 s");
}

AnvilNode::~AnvilNode() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

nlohmann::json AnvilNode::rpc(const std::string& method, const nlohmann::json& params) {
    auto client = JsonRpcClient::make(url());
    auto result = (*client)->call(method, params, std::chrono::seconds(30));
    if (!result) throw std::runtime_error(method + ": " + result.error().message);
    return *result;
}

}  // namespace mistrova::testing
