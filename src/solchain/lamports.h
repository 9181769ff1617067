#pragma once
// SOL text <-> lamports, exactly: the decimal point moves, nothing is rounded.
#include <cstdint>
#include <string>

#include "base/error.h"

namespace mistrova::solchain {

inline constexpr int kSolDecimals = 9;  // 1 SOL = 1,000,000,000 lamports

// "bad number" for anything that is not a plain non-negative decimal with
// at most 9 fraction digits ("01" is 1 SOL, never octal), for a fraction of
// zeros only ("0.0", as the wallet has always read it), and for amounts
// beyond 64 bits: such text would otherwise be sent as another amount.
[[nodiscard]] Result<std::uint64_t> solTolam(const std::string& sol);

// Lamports as SOL text: no trailing fraction zeros, no point for whole amounts.
[[nodiscard]] std::string lamToSol(std::uint64_t lamports);

}  // namespace mistrova::solchain
