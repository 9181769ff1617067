// The confirmation of a send on Solana: not built yet. A page that asks
// gets a clear failure rather than Solana's "not support" of operations it
// will never offer.
#include "common/msg.h"
#include "solchain/sol_chain.h"

namespace mistrova {

std::string SolChain::PreviewSend(const std::string&, const std::string&) {
    return GetResult(MsgCode::PreviewNotOnSolana);
}

std::string SolChain::SendPreviewed(const std::string&, const std::string&) {
    return GetResult(MsgCode::PreviewNotOnSolana);
}

}  // namespace mistrova
