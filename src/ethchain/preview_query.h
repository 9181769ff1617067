#pragma once
// What a preview asks the node, in one JSON-RPC batch (one by one when the
// node does not take batches): the sender's pending nonce and balance, the
// fee data, the chain id, the recipient's code, balance and nonce, the
// token's decimals and symbol, and a simulation of the exact transaction.
// Every answer is checked; a missing method fails only the parts that can
// do without it (the simulation, the token's details, a gas price where the
// block has a base fee).
#include <optional>
#include <string>

#include "base/error.h"
#include "crypto/eip55.h"
#include "ethchain/tx/dynamic_fee_tx.h"
#include "rpc/json_rpc_client.h"

namespace mistrova::ethchain {

struct PreviewAsk {
    crypto::Address20 sender{};
    std::optional<crypto::Address20> recipient;  // whose code, balance and nonce the warnings need
    std::optional<crypto::Address20> token;      // whose decimals and symbol are read
    // The transaction simulated: from the sender, exactly these fields.
    std::optional<crypto::Address20> to;
    ethchain::tx::U256 value = 0;
    ethchain::tx::Bytes data;
    std::uint64_t gas = 0;
};

struct Simulation {
    std::optional<bool> ok;  // none: the node cannot simulate
    std::string detail;      // the returned data, the revert reason, or why not
};

struct RecipientState {
    ethchain::tx::Bytes code;
    ethchain::tx::U256 balance = 0;
    std::uint64_t nonce = 0;
};

struct ChainState {
    std::uint64_t pendingNonce = 0;
    std::optional<ethchain::tx::U256> baseFee;   // none: the latest block has no base fee
    ethchain::tx::U256 priorityFee = 0;
    std::optional<ethchain::tx::U256> gasPrice;  // none when the node did not say and a base fee serves
    ethchain::tx::U256 chainId = 0;
    ethchain::tx::U256 balance = 0;
    std::optional<RecipientState> recipient;
    Simulation simulation;
    std::optional<unsigned> decimals;
    std::string symbol;
};

[[nodiscard]] Result<ChainState> askChainState(JsonRpcClient& client, const PreviewAsk& ask);

// The text of a failed call: the reason of Error(string) or the code of
// Panic(uint256) when the node sent the revert data, else its message.
[[nodiscard]] std::string revertText(const RpcError& error);

}  // namespace mistrova::ethchain
