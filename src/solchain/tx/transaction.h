#pragma once
// A legacy Solana transaction: signatures over one message, and its wire form.
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "solchain/tx/message.h"

namespace mistrova::solchain::tx {

// The largest transaction a node accepts (an IPv6 packet less its headers).
inline constexpr std::size_t kMaxTransactionSize = 1232;

struct Transaction {
    std::vector<Signature> signatures;  // one slot per required signer, in key order
    Message message;
};

// A transaction of the compiled message with one empty signature slot per
// required signer.
[[nodiscard]] Result<Transaction> newTransaction(std::span<const Instruction> instructions,
                                                 const Hash& recentBlockhash, const PublicKey& payer);

// Signatures with their count, then the message. Refuses a transaction
// larger than a node accepts.
[[nodiscard]] Result<std::vector<std::uint8_t>> serializeTransaction(const Transaction& tx);

}  // namespace mistrova::solchain::tx
