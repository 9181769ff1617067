#pragma once
// The "compact-u16" length prefix of Solana's wire format: 7 bits a byte,
// least significant first, the high bit set on every byte but the last;
// at most three bytes, values up to 65535.
#include <cstdint>
#include <vector>

namespace mistrova::solchain::tx {

void appendCompactU16(std::vector<std::uint8_t>& out, std::uint16_t value);

}  // namespace mistrova::solchain::tx
