/*
 * Builds both instructions through one template, whose integer type alone sets how many data bytes
 * follow the index.
 */
#include "solchain/tx/compute_budget.h"

namespace mistrova::solchain::tx {
namespace {

template <typename Int>
Instruction budgetInstruction(std::uint8_t index, Int value) {
    Instruction out;
    out.programId = kComputeBudgetProgramId;
    out.data.push_back(index);
    // Low byte first: a limit of 200000 (0x30d40) adds 40 0d 03 00.
    for (std::size_t i = 0; i < sizeof(Int); ++i) out.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

}  // namespace

Instruction setComputeUnitLimit(std::uint32_t units) { return budgetInstruction<std::uint32_t>(2, units); }

Instruction setComputeUnitPrice(std::uint64_t microLamports) {
    return budgetInstruction<std::uint64_t>(3, microLamports);
}

}  // namespace mistrova::solchain::tx
