#pragma once
// The Ethereum family's previewed transactions (common/preview_store.h):
// what is kept is the exact transaction, with where it was previewed.
#include <string>

#include "common/preview_store.h"
#include "ethchain/journal_note.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain {

struct PendingSend {
    std::string name;            // the sending function whose answers it gives
    int netType = 0;             // the network it was previewed on
    std::string nodeUrl;         // the node that was asked
    std::string signer;          // the account's address text, looked up as the send does
    ethchain::tx::DynamicFeeTx tx;   // exactly what is signed
    SendNote note;               // what the activity journal records of it
};

using PreviewStore = mistrova::PreviewStore<PendingSend>;

// The one store of the process (bound calls run one at a time).
[[nodiscard]] PreviewStore& previewStore();

}  // namespace mistrova::ethchain
