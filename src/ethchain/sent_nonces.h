#pragma once
// The last nonce this process signed and got accepted, per chain and account.
//
// A node's pending count can lag behind a transaction it has just taken (a
// provider that spreads requests over several nodes, a node that lost its
// pool): two sends before a block would then share a nonce, and the second
// is either refused as an underpriced replacement or, once the fee quote has
// risen enough, replaces the first payment. What is kept here lives as long
// as the process.
#include <cstdint>
#include <optional>

#include "crypto/eip55.h"
#include "crypto/keccak.h"
#include "ethchain/tx/u256.h"

namespace mistrova::ethchain {

struct SentNonce {
    std::uint64_t nonce = 0;
    crypto::Hash32 hash{};  // the transaction that used it
};

// The highest nonce sent for the account on the chain, if any.
[[nodiscard]] std::optional<SentNonce> lastSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account);

// Keeps the sent transaction unless a higher nonce is already kept.
void rememberSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account, const SentNonce& sent);

// Drops what is kept for the account on the chain when it is still `sent`.
void forgetSentNonce(const ethchain::tx::U256& chainId, const crypto::Address20& account, const SentNonce& sent);

}  // namespace mistrova::ethchain
