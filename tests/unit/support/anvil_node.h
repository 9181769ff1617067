#pragma once
// A real Ethereum development node (anvil from the test peers) on a loopback
// port of its own choosing, started for one test and stopped after it.
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/dev_keys.h"
#include "support/test_paths.h"

namespace mistrova::testing {


class AnvilNode {
public:
    explicit AnvilNode(const std::vector<std::string>& extraArgs = {});
    ~AnvilNode();
    AnvilNode(const AnvilNode&) = delete;
    AnvilNode& operator=(const AnvilNode&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A JSON-RPC call straight to the node (for checking what the wallet did).
    nlohmann::json rpc(const std::string& method, const nlohmann::json& params = nlohmann::json::array());
    // The node mines a transaction a moment after it takes it: the receipt
    // once it is there, null if it never comes (the limit of a minute is a
    // hang guard for a loaded machine, not a measure).
    nlohmann::json minedReceipt(const std::string& hash);

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Path of the test peers' folder (tests/peers).
std::string peersDir();

}  // namespace mistrova::testing
