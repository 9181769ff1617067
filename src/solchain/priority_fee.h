#pragma once
// The priority fee of a Solana send: under load a leader schedules first
// what pays more per compute unit, and a send without a price may never
// land. The price is the median of the recent non-zero fees the node saw
// for the accounts the transaction writes; the limit is what the
// transaction uses with a margin, so that the fee paid for unused units
// stays small.
#include <cstdint>
#include <optional>
#include <vector>

#include "solchain/tx/message.h"

namespace mistrova::solchain {

struct ComputeBudget {
    std::uint32_t unitLimit = 0;
    std::uint64_t unitPrice = 0;  // micro-lamports per compute unit
};

// The median of the non-zero fees (the lower middle's and the upper
// middle's mean, rounded down, for an even count); none without one.
[[nodiscard]] std::optional<std::uint64_t> medianNonZeroFee(std::vector<std::uint64_t> fees);

// The units a transaction that used `used` may take: a fifth more, plus
// what the two budget instructions use; without a measure, the runtime's
// default allowance for one instruction.
[[nodiscard]] std::uint32_t unitLimitFor(std::optional<std::uint64_t> used);

// The lamports the budget costs at most: limit × price / 10^6, rounded up.
[[nodiscard]] std::uint64_t priorityFeeLamports(const ComputeBudget& budget);

// The keys the message writes, signers first, in key order.
[[nodiscard]] std::vector<tx::PublicKey> writableAccounts(const tx::Message& message);

}  // namespace mistrova::solchain
