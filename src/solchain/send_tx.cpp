/*
 * Sends a signed transaction in a fixed order: serialise, save to the journal, hand to the node,
 * mark the record. A failure up to the save stops the send. After that, journal trouble is only
 * logged, because the node may already hold the transaction.
 */
#include "solchain/send_tx.h"

#include "base/diagnostics.h"
#include "common/activity/journal.h"
#include "solchain/journal_note.h"

namespace mistrova::solchain {

Result<std::string> sendSignedTransaction(const SolNode& node, const tx::Transaction& signedTx,
                                          const DraftStep& step) {
    if (signedTx.signatures.empty() || signedTx.message.accountKeys.empty()) {
        return fail("the transaction holds no signature");
    }
    auto wire = tx::serializeTransaction(signedTx);
    if (!wire) return fail(wire.error());
    const std::string own = tx::toBase58(signedTx.signatures.front());
    // Recorded and synced first: a transaction the node may hold is never
    // one the journal does not know.
    if (auto saved = activity::save(journalRecord(signedTx, step)); !saved) {
        return fail(Error::wrap("not sent: the activity journal cannot record it", saved.error()));
    }
    auto answered = node.sendTransaction(*wire);
    if (auto marked = activity::markBroadcast(own, answered.has_value()); !marked) {
        diag("activity: cannot mark " + own + ": " + marked.error().message);
    }
    // The refusal is returned only after markBroadcast has been called with false, so the journal
    // is told about a failed send too.
    if (!answered) return fail(answered.error());
    if (*answered != own) {
        diag("sendTransaction: the node answered \"" + *answered + "\" for the transaction " + own);
    }
    return own;
}

}  // namespace mistrova::solchain
