#pragma once
// One JSON-RPC request and its reply with the node's error object kept
// whole: the batch of a transaction preview needs the error's code (a
// method the node lacks) and data (a contract's revert reason).
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace mistrova {

struct RpcRequest {
    std::string method;
    nlohmann::json params = nlohmann::json::array();
};

struct RpcError {
    std::int64_t code = 0;
    std::string message;
    nlohmann::json data;  // null when the node sent none

    bool operator==(const RpcError&) const = default;
};

// The "result" member, or the node's error object.
using RpcReply = std::expected<nlohmann::json, RpcError>;

// A method the node does not offer: JSON-RPC's "method not found" or
// "method not supported", or a message saying so.
[[nodiscard]] bool isMissingMethod(const RpcError& error);

}  // namespace mistrova
