/*
 * Works out a send's compute budget. The median fee sets the price and the padded simulated usage
 * sets the limit. Their product gives the lamport cost.
 */
#include "solchain/priority_fee.h"

#include <algorithm>

namespace mistrova::solchain {
namespace {

// What one Compute Budget instruction costs, and the most a transaction may
// ask for.
constexpr std::uint64_t kBudgetInstructionUnits = 150;
constexpr std::uint64_t kMaxUnits = 1'400'000;
constexpr std::uint32_t kDefaultUnits = 200'000;

}  // namespace

std::optional<std::uint64_t> medianNonZeroFee(std::vector<std::uint64_t> fees) {
    std::erase(fees, 0);
    if (fees.empty()) return std::nullopt;
    std::sort(fees.begin(), fees.end());
    const std::size_t middle = fees.size() / 2;
    if (fees.size() % 2 == 1) return fees[middle];
    const std::uint64_t low = fees[middle - 1];
    // Halving the gap avoids overflowing a sum of both: 3 and 6 give 4.
    return low + (fees[middle] - low) / 2;
}

std::uint32_t unitLimitFor(std::optional<std::uint64_t> used) {
    if (!used) return kDefaultUnits;
    // Clamped first so the margin's additions cannot overflow. 1,000 used units become 1,000 + 200
    // + 300 = 1,500.
    const std::uint64_t units = std::min(*used, kMaxUnits);
    return static_cast<std::uint32_t>(std::min(kMaxUnits, units + units / 5 + 2 * kBudgetInstructionUnits));
}

std::uint64_t priorityFeeLamports(const ComputeBudget& budget) {
    // At most 2^32 × 2^64: computed in 128 bits, capped at what a u64 holds.
    const unsigned __int128 microLamports =
        static_cast<unsigned __int128>(budget.unitLimit) * static_cast<unsigned __int128>(budget.unitPrice);
    // Adding 999,999 rounds up: 200,000 units at price 1 cost 1 lamport, not 0.
    const unsigned __int128 lamports = (microLamports + 999'999) / 1'000'000;
    return lamports > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(lamports);
}

std::vector<tx::PublicKey> writableAccounts(const tx::Message& message) {
    const auto& header = message.header;
    const std::size_t keys = message.accountKeys.size();
    const std::size_t signers = std::min<std::size_t>(header.numRequiredSignatures, keys);
    std::vector<tx::PublicKey> out;
    for (std::size_t i = 0; i < keys; ++i) {
        // Adds the read-only count instead of subtracting it, so a count larger than its group
        // cannot wrap around and mark keys writable.
        const bool writable = i < signers ? i + header.numReadonlySignedAccounts < signers
                                          : i + header.numReadonlyUnsignedAccounts < keys;
        if (writable) out.push_back(message.accountKeys[i]);
    }
    return out;
}

}  // namespace mistrova::solchain
