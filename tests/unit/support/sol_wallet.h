// A wallet host on Solana holding one funded account: the start most
// Solana tests through the host share.
#pragma once

#include <cstdint>
#include <string>

#include "support/bridge_process.h"
#include "support/solana_node.h"

namespace mistrova::testing {

// Points `host` (a fresh home) at `nodeUrl` on Solana with English texts,
// imports a new key named "payer" under `password` and funds it on `node`
// with `lamports`; answers its address. `nodeUrl` may be a proxy in front
// of `node`. Throws when the host refuses a step.
[[nodiscard]] std::string openFundedSolWallet(BridgeProcess& host, const std::string& nodeUrl, SolanaNode& node,
                                              const std::string& password, std::uint64_t lamports);

}  // namespace mistrova::testing
