#pragma once
// What the activity journal records of an Ethereum-family send besides the
// transaction itself: its kind, the token call it makes, the transaction it
// replaces. Every send of this chain is recorded, synced, before it is
// broadcast (see sendTransaction in tx_builders.h).
#include <optional>
#include <string>

#include "abicodec/contract_abi.h"
#include "common/activity/activity_record.h"
#include "crypto/eip55.h"
#include "ethchain/preview_record.h"
#include "ethchain/tx/dynamic_fee_tx.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain {

struct SendNote {
    std::string kind = "transfer";  // "transfer", "invoke", "deploy", "token"
    std::optional<TokenCall> token;
    std::string replaces;  // the id of the pending transaction this one replaces
};

// A contract call: a token payment or mint ("token", paying the token's
// receiver) when the data is one, any other call an "invoke" (an approval
// keeps its token and amount).
[[nodiscard]] SendNote callNote(const std::optional<abi::Function>& function, const ethchain::tx::Bytes& data);

// The note of a send by the name of its function (a previewed one).
[[nodiscard]] SendNote noteFor(const std::string& name, const std::optional<abi::Function>& function,
                               const ethchain::tx::Bytes& data);

// The journal's record of the signed transaction, unsent.
[[nodiscard]] activity::ActivityRecord journalRecord(const ethchain::tx::SignedDynamicFeeTx& tx,
                                                     const crypto::Address20& from, const SendNote& note);

// The highest nonce of a record of the account on the chain that is still
// unsent or pending, with its transaction.
struct JournalNonce {
    std::uint64_t nonce = 0;
    crypto::Hash32 hash{};
};
[[nodiscard]] std::optional<JournalNonce> openJournalNonce(const ethchain::tx::U256& chainId,
                                                           const crypto::Address20& from);

}  // namespace mistrova::ethchain
