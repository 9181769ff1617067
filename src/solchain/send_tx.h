#pragma once
// Sending a signed transaction and naming it.
#include <string>

#include "base/error.h"
#include "solchain/send_draft.h"
#include "solchain/sol_node.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain {

// Serialises the signed transaction and sends it. The answer is the
// transaction's own id, its first signature in Base58, never the text the
// node answers: a transaction's id is its fee payer's signature, so any
// other text would name a transaction the wallet did not send. When the
// node answers another text, a diagnostic line says so and the send still
// counts as accepted. Before it is sent it is recorded in the activity
// journal and synced (nothing is sent when that fails); the record is then
// marked with the node's answer. Fails with the node's refusal, or when the
// transaction holds no signature.
[[nodiscard]] Result<std::string> sendSignedTransaction(const SolNode& node, const tx::Transaction& signedTx,
                                                        const DraftStep& step);

}  // namespace mistrova::solchain
