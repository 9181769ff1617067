#pragma once
// Signing a Solana transaction with a key of the Solana key store.
#include <string>

#include "base/error.h"
#include "solchain/tx/transaction.h"

namespace mistrova::solchain {

// Fills the first signature slot with address's Ed25519 signature of the
// serialised message; the password decrypts the key for this one call.
// Only the fee payer signs. Errors: the message's own serialisation error,
// "accountkeys is null", "account is not the required signer by tx" (the
// fee payer is not address), and the key store's ("account is not exists",
// a wrong password's decryption error).
[[nodiscard]] Result<tx::Transaction> signTx(const std::string& address, const std::string& auth, tx::Transaction tx);

}  // namespace mistrova::solchain
