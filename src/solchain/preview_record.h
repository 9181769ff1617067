#pragma once
// The confirmation record of a previewed Solana transaction: the message
// in Base64 exactly as it is signed, its instructions read back from that
// message, the fee, the warnings and the node's simulation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "common/activity/known_addresses.h"
#include "common/msg_code.h"
#include "solchain/priority_fee.h"
#include "solchain/send_draft.h"
#include "solchain/sol_node.h"

namespace mistrova::solchain {

// What the node said about the transaction and the accounts it touches.
struct ChainFacts {
    std::optional<std::uint64_t> fee;  // getFeeForMessage; none when the node cannot say
    std::uint64_t payerLamports = 0;
    std::uint64_t recipientLamports = 0;  // 0 also when there is no account
    Simulation simulation;
};

struct PreviewFacts {
    std::string id;
    std::string network;
    const SendDraft* draft = nullptr;
    std::vector<std::uint8_t> message;
    ChainFacts chain;
    // What the wallet's own records say of whom the send pays
    // ("new-recipient", "lookalike"); empty when it pays nobody.
    std::vector<activity::RecipientWarning> known;
    std::optional<ComputeBudget> budget;  // the priority fee the message carries, if any
};

struct Warning {
    std::string code;  // "self-recipient", "over-balance", "reverts", "empty-recipient", …
    MsgCode text;
    std::string detail;  // shown after the text (the address a lookalike resembles)
};

// The warnings that hold for the facts, in a fixed order.
[[nodiscard]] std::vector<Warning> previewWarnings(const PreviewFacts& facts);

// The record as JSON text (keys in the order the page reads them).
[[nodiscard]] Result<std::string> previewRecord(const PreviewFacts& facts);

}  // namespace mistrova::solchain
