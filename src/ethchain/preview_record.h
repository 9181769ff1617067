#pragma once
// The confirmation record of a previewed transaction: its exact fields as
// decimal texts, the call decoded back from its data, the token amount in
// whole tokens, the warnings and the node's simulation.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "abicodec/contract_abi.h"
#include "base/decimal.h"
#include "base/error.h"
#include "common/activity/known_addresses.h"
#include "common/msg_code.h"
#include "ethchain/preview_query.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain {

// An ERC-20 transfer, approve or mint: who receives (or may spend) how many
// base units.
struct TokenCall {
    crypto::Address20 counterparty{};
    BigInteger amount;
    bool approval = false;
};

// The token call the data makes, when function is transfer, approve or
// mint of (address, uint256).
[[nodiscard]] std::optional<TokenCall> tokenCallOf(const abi::Function& function, const ethchain::tx::Bytes& data);

// Everything the record shows.
struct PreviewFacts {
    std::string id;
    std::string network;
    std::string from;                     // the signing account's address text
    crypto::Address20 sender{};
    ethchain::tx::DynamicFeeTx tx;
    bool coinTransfer = false;            // doTransfer: a plain payment of the coin
    std::optional<crypto::Address20> recipient;  // whose state the warnings looked at
    std::optional<abi::Function> function;
    std::optional<TokenCall> token;
    ChainState state;
    // What the wallet's own records say of the recipient ("new-recipient",
    // "lookalike"); empty when nobody is paid.
    std::vector<activity::RecipientWarning> known;
};

struct Warning {
    std::string code;  // "contract-recipient", …
    MsgCode text;
    std::string detail;  // shown after the text (the address a lookalike resembles)
};

// The warnings that hold for the facts, in a fixed order.
[[nodiscard]] std::vector<Warning> previewWarnings(const PreviewFacts& facts);

// The record as JSON text (keys in the order the page reads them).
[[nodiscard]] Result<std::string> previewRecord(const PreviewFacts& facts);

}  // namespace mistrova::ethchain
