#pragma once
// The System program's instructions the wallet sends.
#include <cstdint>

#include "solchain/tx/instruction.h"

namespace mistrova::solchain::tx {

// 11111111111111111111111111111111: 32 zero bytes.
inline constexpr PublicKey kSystemProgramId{};

// Moves lamports: data = index 2 (u32 little-endian), lamports (u64
// little-endian); accounts = from (signer, writable), to (writable).
[[nodiscard]] Instruction systemTransfer(const PublicKey& from, const PublicKey& to, std::uint64_t lamports);

}  // namespace mistrova::solchain::tx
