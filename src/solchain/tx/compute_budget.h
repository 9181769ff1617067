#pragma once
// The Compute Budget program's two instructions a send carries when the
// chain is busy: how many compute units the transaction may use, and what
// it offers per unit (in micro-lamports) to be scheduled first. Neither
// takes an account.
#include <cstdint>

#include "solchain/tx/instruction.h"

namespace mistrova::solchain::tx {

// ComputeBudget111111111111111111111111111111
inline constexpr PublicKey kComputeBudgetProgramId{0x03, 0x06, 0x46, 0x6f, 0xe5, 0x21, 0x17, 0x32, 0xff, 0xec, 0xad,
                                                   0xba, 0x72, 0xc3, 0x9b, 0xe7, 0xbc, 0x8c, 0xe5, 0xbb, 0xc5, 0xf7,
                                                   0x12, 0x6b, 0x2c, 0x43, 0x9b, 0x3a, 0x40, 0x00, 0x00, 0x00};

// data = 2, units (u32 little-endian)
[[nodiscard]] Instruction setComputeUnitLimit(std::uint32_t units);
// data = 3, micro-lamports per unit (u64 little-endian)
[[nodiscard]] Instruction setComputeUnitPrice(std::uint64_t microLamports);

}  // namespace mistrova::solchain::tx
