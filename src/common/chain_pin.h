#pragma once
// The chain id each Ethereum-family network's node reported first.
//
// A node address typed into the wrong field (an Ethereum node as the Polygon
// node), or a node that changes what it serves, would otherwise get a valid
// transaction of another chain signed while the page names this one. The
// first chain id a node reports after its address was saved is remembered in
// the settings database; a later, different answer is refused. An id that
// belongs to another network is refused from the first answer on: the
// public id of another named network (1 Ethereum, 137 Polygon), or the id
// pinned for another network's node. Saving a node address in the settings,
// even the same text, starts that network's pin afresh.
#include <map>
#include <string>

#include "base/error.h"
#include "store/db.h"

namespace mistrova {

// The settings-database record that holds the pins.
inline constexpr const char* kChainPinsKey = "chainids";

// Compares chainId (decimal text) with the pin of network netType for the
// node at nodeUrl; pins it when that node has no pin yet. The failure names
// both ids, or the network the id belongs to.
[[nodiscard]] Status checkPinnedChainId(int netType, const std::string& nodeUrl, const std::string& chainId);

// Adds to batch the pins record without the pins of the networks whose node
// address is among the settings being saved (whatever the text); adds
// nothing when none of them is pinned.
void unpinSavedNodes(const Db& db, const std::map<std::string, std::string>& saved, Db::Batch& batch);

// The display name of an Ethereum-family network ("Polygon").
[[nodiscard]] std::string networkName(int netType);

}  // namespace mistrova
