#pragma once
// Where an Ethereum-family transaction of the activity journal stands, as
// the node says: mined (confirmed, or failed when its receipt says so),
// still pending, or unknown to the node (dropped, or never sent).
#include "common/activity/refresh.h"
#include "rpc/json_rpc_client.h"

namespace mistrova::ethchain {

// Each lookup gets the wallet's time limit of its own.
[[nodiscard]] activity::StatusLookup statusLookup(std::shared_ptr<JsonRpcClient> client);

}  // namespace mistrova::ethchain
