#include "solchain/journal_note.h"

#include "common/chain_pin.h"
#include "common/config.h"

namespace mistrova::solchain {

activity::ActivityRecord journalRecord(const tx::Transaction& signedTx, const DraftStep& step) {
    activity::ActivityRecord r;
    r.id = tx::toBase58(signedTx.signatures.front());
    r.network = networkName(G_NetType);
    r.from = tx::toBase58(signedTx.message.accountKeys.front());
    r.to = tx::toBase58(step.recipient);
    if (step.kind == "transfer") {
        r.kind = "transfer";
        r.value = step.amount ? std::to_string(*step.amount) : "0";
    } else {
        // A token payment or mint moves an amount of the mint; making a
        // receiver's token account pays nobody.
        r.kind = step.amount ? "token" : "invoke";
        if (step.mint) r.token = tx::toBase58(*step.mint);
        if (step.amount) r.amount = std::to_string(*step.amount);
    }
    r.time = activity::nowMillis();
    r.status = activity::kUnsent;
    return r;
}

}  // namespace mistrova::solchain
