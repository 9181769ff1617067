#pragma once
// Solana's previewed transactions (common/preview_store.h): what is kept is
// the unsigned transaction and the exact message bytes the page was shown.
#include <cstdint>
#include <string>
#include <vector>

#include "common/preview_store.h"
#include "solchain/send_draft.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain {

struct PendingSend {
    std::string name;                   // the sending function whose answers it gives
    int netType = 0;                    // the network it was previewed on
    std::string nodeUrl;                // the node that was asked
    std::string signer;                 // the paying account's address text
    tx::Transaction tx;                 // unsigned
    std::vector<std::uint8_t> message;  // exactly what is signed
    DraftStep step;                     // what the activity journal records of it
};

using PreviewStore = mistrova::PreviewStore<PendingSend>;

// The one store of the process (bound calls run one at a time).
[[nodiscard]] PreviewStore& previewStore();

}  // namespace mistrova::solchain
