#pragma once
// One signed transaction as the activity journal keeps it: what was signed
// (kind, network, chain, parties, amounts, nonce, fee caps), its id, when,
// and what the node last said of it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/error.h"

namespace mistrova::activity {

// The statuses a record moves through. "unsent" is written before the
// broadcast: a record still unsent after its call ended was never answered
// by the node (the program stopped between the two).
inline constexpr const char* kUnsent = "unsent";
inline constexpr const char* kPending = "pending";
inline constexpr const char* kConfirmed = "confirmed";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kDropped = "dropped";
inline constexpr const char* kReplaced = "replaced";

struct ActivityRecord {
    std::string id;       // the transaction hash (0x hex) or signature (Base58)
    std::string kind;     // "transfer", "invoke", "deploy", "token"
    std::string network;  // the network's name
    std::string chainId;  // decimal; empty on Solana
    std::string from;
    std::string to;       // who is paid (a token's receiver for "token"), the contract
                          // called for "invoke"; empty for a deployment
    std::string value;    // wei or lamports, decimal
    std::string token;    // the token contract or mint; empty when none
    std::string amount;   // token base units, decimal; empty when none
    std::string nonce;    // decimal; empty on Solana
    std::string maxFeePerGas;          // wei; empty on Solana
    std::string maxPriorityFeePerGas;  // wei; empty on Solana
    std::string gas;                   // the gas limit; empty on Solana
    std::string data;                  // the call data, 0x hex; empty on Solana
    std::int64_t time = 0;             // milliseconds since the epoch, when signed
    std::string status = kUnsent;
    std::string replaces;  // the id of the transaction this one replaces, if any

    [[nodiscard]] bool open() const { return status == kUnsent || status == kPending; }
};

// The record as JSON (empty texts as null), in a fixed member order.
[[nodiscard]] nlohmann::ordered_json recordJson(const ActivityRecord& record);

// Reads a stored record back; every member is checked, so a damaged or
// foreign value is refused rather than shown.
[[nodiscard]] Result<ActivityRecord> recordFromJson(const nlohmann::json& value);

// Milliseconds since the epoch now.
[[nodiscard]] std::int64_t nowMillis();

}  // namespace mistrova::activity
