#pragma once
// Encoding and decoding of ABI values (the head/tail layout of the Solidity
// contract ABI).
#include <span>

#include "abicodec/type.h"
#include "abicodec/value.h"

namespace mistrova::abi {

// Encodes values as the tuple of the given types. Fails when a value is
// missing, of another kind than its type needs, or out of the type's range.
[[nodiscard]] Result<Bytes> encode(std::span<const Type> types, std::span<const Value> values);

// Decodes data as the tuple of the given types. Strict and bounded: offsets
// and lengths must point inside the data, padding of addresses, bools and
// integers narrower than 256 bits must be clean, and the values decoded
// never take more room than their encoding has in the data, so hostile data
// cannot make us allocate beyond its own size. Trailing bytes are allowed.
[[nodiscard]] Result<std::vector<Value>> decode(std::span<const Type> types, std::span<const std::uint8_t> data);

}  // namespace mistrova::abi
