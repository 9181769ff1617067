#pragma once
// What the activity journal records of a Solana send: the signed
// transaction's id (its fee payer's signature), the fee payer, and what
// its instruction does (a SOL transfer, or an SPL write of a mint).
#include "common/activity/activity_record.h"
#include "solchain/send_draft.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain {

// The journal's record of the signed transaction, unsent. The transaction
// must hold its signatures and at least the fee payer's key.
[[nodiscard]] activity::ActivityRecord journalRecord(const tx::Transaction& signedTx, const DraftStep& step);

}  // namespace mistrova::solchain
