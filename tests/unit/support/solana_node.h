#pragma once
// A Solana test node: the real Solana runtime behind the test peers'
// JSON-RPC server (tests/peers/scripts/solana-rpc-server.mjs), on a free
// loopback port, started for one test and stopped after it.
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>

namespace mistrova::testing {

class SolanaNode {
public:
    SolanaNode();
    ~SolanaNode();
    SolanaNode(const SolanaNode&) = delete;
    SolanaNode& operator=(const SolanaNode&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A JSON-RPC call straight to the node; throws the node's error text.
    nlohmann::json rpc(const std::string& method, const nlohmann::json& params = nlohmann::json::array());
    // Funds an account through the node's faucet (a recorded transfer).
    void airdrop(const std::string& address, std::uint64_t lamports);
    std::uint64_t balance(const std::string& address);

private:
    pid_t pid_ = -1;
    int toChild_ = -1;  // closing it stops the server
    int port_ = 0;
};

}  // namespace mistrova::testing
