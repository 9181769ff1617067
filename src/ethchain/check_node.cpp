#include "common/config.h"
#include "common/msg.h"
#include "ethchain/eth_chain.h"

namespace mistrova {

// The page only learns whether a node address is set; the node itself is not
// contacted. "ethAddress" decides for all three networks of the family.
std::string EthChain::CheckNode() {
    return configValue("ethAddress").empty() ? GetResult(23) : GetResult(0);
}

}  // namespace mistrova
