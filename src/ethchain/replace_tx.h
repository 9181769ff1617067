#pragma once
// A replacement of a pending transaction from the activity journal: the
// same nonce with both fee caps raised, either the same transaction again
// ("speedup") or a payment of nothing to the sender itself ("cancel"). A
// node takes a replacement only when both caps are at least 12.5 % above
// those of the transaction it replaces.
#include <optional>
#include <string>

#include "ethchain/journal_note.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain {

struct Replacement {
    std::string replaces;  // the id of the pending transaction
    std::uint64_t nonce = 0;
    ethchain::tx::U256 chainId = 0;
    ethchain::tx::U256 minPriorityFee = 0;  // 12.5 % above the old caps, rounded up
    ethchain::tx::U256 minMaxFee = 0;
    bool cancel = false;
    SendNote note;
};

struct ReplacementDraft {
    SendDraft draft;
    Replacement replacement;
};

// The draft of the replacement of the journal's transaction id (mode
// "speedup" or "cancel"), or the answer that refuses it: an unknown id, a
// record of another network, one no longer pending (NotReplaceable), an
// account whose key file is gone.
[[nodiscard]] Answered<ReplacementDraft> replacementDraft(const std::string& id, const std::string& mode);

// The old cap raised by an eighth, rounded up.
[[nodiscard]] ethchain::tx::U256 raisedByEighth(const ethchain::tx::U256& cap);

}  // namespace mistrova::ethchain
