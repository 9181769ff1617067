#include "solchain/send_tx.h"

#include "base/diagnostics.h"

namespace mistrova::solchain {

Result<std::string> sendSignedTransaction(const SolNode& node, const tx::Transaction& signedTx) {
    if (signedTx.signatures.empty()) return fail("the transaction holds no signature");
    auto wire = tx::serializeTransaction(signedTx);
    if (!wire) return fail(wire.error());
    const std::string own = tx::toBase58(signedTx.signatures.front());
    auto answered = node.sendTransaction(*wire);
    if (!answered) return fail(answered.error());
    if (*answered != own) {
        diag("sendTransaction: the node answered \"" + *answered + "\" for the transaction " + own);
    }
    return own;
}

}  // namespace mistrova::solchain
