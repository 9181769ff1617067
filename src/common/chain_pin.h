#pragma once
// The chain id each Ethereum-family network's node reported first.
//
// A node address typed into the wrong field (an Ethereum node as the Polygon
// node), or a node that changes what it serves, would otherwise get a valid
// transaction of another chain signed while the page names this one. The
// first chain id a node reports after its address was saved is remembered in
// the settings database; a later, different answer is refused. Saving another
// node address for the network starts afresh.
#include <string>

#include "base/error.h"

namespace mistrova {

// The settings-database record that holds the pins.
inline constexpr const char* kChainPinsKey = "chainids";

// Compares chainId (decimal text) with the pin of network netType for the
// node at nodeUrl; pins it when that node has no pin yet. The failure names
// both ids.
[[nodiscard]] Status checkPinnedChainId(int netType, const std::string& nodeUrl, const std::string& chainId);

// The display name of an Ethereum-family network ("Polygon").
[[nodiscard]] std::string networkName(int netType);

}  // namespace mistrova
