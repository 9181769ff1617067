#pragma once
// Where a Solana transaction of the activity journal stands, as the node
// says: confirmed (or failed) once in a confirmed block, pending while only
// processed, dropped when the node never saw it and its block hash has
// surely expired.
#include "common/activity/refresh.h"
#include "rpc/json_rpc_client.h"

namespace mistrova::solchain {

// Each lookup gets the wallet's time limit of its own.
[[nodiscard]] activity::StatusLookup statusLookup(std::shared_ptr<JsonRpcClient> client);

}  // namespace mistrova::solchain
