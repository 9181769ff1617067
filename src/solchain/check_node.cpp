#include "common/config.h"
#include "common/msg.h"
#include "solchain/sol_chain.h"

namespace mistrova {

// Only whether a node address is set; the node itself is not contacted.
std::string SolChain::CheckNode() {
    return configValue("solAddress").empty() ? GetResult(23) : GetResult(0);
}

}  // namespace mistrova
