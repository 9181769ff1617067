/*
 * Signs a transaction's serialised message through the Solana key store and returns the
 * transaction with its first signature slot filled.
 */
#include "solchain/sign_tx.h"

#include <algorithm>

#include "chainaccounts/chain_kinds.h"

namespace mistrova::solchain {

Result<tx::Transaction> signTx(const std::string& address, const std::string& auth, tx::Transaction tx) {
    auto message = tx::serializeMessage(tx.message);
    if (!message) return fail(message.error());
    if (tx.message.accountKeys.empty()) return fail("accountkeys is null");
    if (tx::toBase58(tx.message.accountKeys.front()) != address) {
        return fail("account is not the required signer by tx");
    }
    // A list that already has slots keeps its size, and only its first slot is written below.
    if (tx.signatures.empty()) tx.signatures.resize(1);

    auto* ks = chainaccounts::accountsOf(chainaccounts::ChainKind::Sol).keyStore();
    if (ks == nullptr) return fail("account is not exists");
    auto signature = ks->SignMessageWithPassphrase(address, auth, *message);
    if (!signature) return fail(signature.error());
    // The slot has a fixed size: std::copy would write a longer signature past its end.
    if (signature->size() != tx.signatures.front().size()) return fail("the signature is not 64 bytes");
    std::copy(signature->begin(), signature->end(), tx.signatures.front().begin());
    return tx;
}

}  // namespace mistrova::solchain
