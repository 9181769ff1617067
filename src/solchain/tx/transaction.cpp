/*
 * Pairs a compiled message with its signatures and writes both out. newTransaction leaves blank
 * slots to be filled before sending; serializeTransaction serializes the message anew, so the
 * signatures must cover the message as it then stands.
 */
#include "solchain/tx/transaction.h"

#include "solchain/tx/compact_u16.h"

namespace mistrova::solchain::tx {

Result<Transaction> newTransaction(std::span<const Instruction> instructions, const Hash& recentBlockhash,
                                   const PublicKey& payer) {
    auto message = compileLegacyMessage(payer, instructions, recentBlockhash);
    if (!message) return fail(message.error());
    Transaction tx;
    // Each new slot is 64 zero bytes. The count is read before the message is moved away below.
    tx.signatures.resize(message->header.numRequiredSignatures);
    tx.message = std::move(*message);
    return tx;
}

Result<std::vector<std::uint8_t>> serializeTransaction(const Transaction& tx) {
    auto message = serializeMessage(tx.message);
    if (!message) return fail(message.error());
    if (tx.signatures.size() != tx.message.header.numRequiredSignatures) {
        return fail("the transaction holds " + std::to_string(tx.signatures.size()) + " signatures, its message needs " +
                    std::to_string(tx.message.header.numRequiredSignatures));
    }
    std::vector<std::uint8_t> out;
    appendCompactU16(out, static_cast<std::uint16_t>(tx.signatures.size()));
    for (const Signature& s : tx.signatures) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), message->begin(), message->end());
    // Measured on the finished bytes: one signature takes 1 + 64 = 65, which leaves 1167 for the
    // message.
    if (out.size() > kMaxTransactionSize) {
        return fail("transaction too large: " + std::to_string(out.size()) + " bytes, at most " +
                    std::to_string(kMaxTransactionSize));
    }
    return out;
}

}  // namespace mistrova::solchain::tx
