#pragma once
// A real Ethereum development node (anvil from the test peers) on a loopback
// port of its own choosing, started for one test and stopped after it.
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mistrova::testing {

// anvil's first funded development account.
inline constexpr const char* kDevKey = "ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80";
inline constexpr const char* kDevAddress = "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266";
inline constexpr const char* kDevAddress2 = "0x70997970C51812dc3A010C7d01b50e0d17dc79C8";

class AnvilNode {
public:
    explicit AnvilNode(const std::vector<std::string>& extraArgs = {});
    ~AnvilNode();
    AnvilNode(const AnvilNode&) = delete;
    AnvilNode& operator=(const AnvilNode&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A JSON-RPC call straight to the node (for checking what the wallet did).
    nlohmann::json rpc(const std::string& method, const nlohmann::json& params = nlohmann::json::array());

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Path of the test peers' folder (tests/peers).
std::string peersDir();

}  // namespace mistrova::testing
