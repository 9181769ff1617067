#pragma once
// Recursive Length Prefix encoding (the Ethereum wire format), encoder side.
#include <cstdint>
#include <span>
#include <vector>

#include "ethchain/tx/u256.h"

namespace mistrova::ethchain::tx::rlp {

using Bytes = std::vector<std::uint8_t>;

// A byte string: a single byte below 0x80 stands for itself.
[[nodiscard]] Bytes encodeBytes(std::span<const std::uint8_t> data);

// An integer as its minimal big-endian bytes; zero is the empty string.
[[nodiscard]] Bytes encodeUint(const U256& value);
[[nodiscard]] Bytes encodeUint(std::uint64_t value);

// A list whose items are already encoded; they are concatenated as given.
[[nodiscard]] Bytes encodeList(std::span<const Bytes> encodedItems);

// Minimal big-endian bytes of an integer (empty for zero).
[[nodiscard]] Bytes minimalBigEndian(const U256& value);

}  // namespace mistrova::ethchain::tx::rlp
