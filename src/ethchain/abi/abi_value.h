#pragma once
// One ABI argument or result as the contract forms see it: the value kinds
// of Solidity types, and the conversions between them and page text.
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>
#include <variant>

#include "base/error.h"
#include "crypto/eip55.h"

namespace mistrova::ethchain::abi {

// uint8..uint64 and int8..int64 are held natively; every other integer width
// arbitrarily precise.
struct NativeInt {
    bool isSigned = false;
    unsigned bits = 0;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
};
using BigInt = boost::multiprecision::cpp_int;
// bytes, bytesN, arrays and tuples: not converted from or to page text.
struct OtherValue {
    std::string type;
};

using AbiValue = std::variant<NativeInt, BigInt, crypto::Address20, std::string, bool, OtherValue>;

enum class ValueKind { NativeInt, BigInt, Address, Text, Bool, Other };

// The value kind of a Solidity type name ("uint256", "address", "bytes32[]").
// An unknown or malformed type is an error.
[[nodiscard]] Result<ValueKind> valueKindOf(const std::string& type);

// Page text -> value for type t. Integers are base-10 with an optional sign
// and must fit the type's width; addresses are read leniently; strings pass
// unchanged. Other kinds (bool, native widths, bytes, arrays, tuples) have
// no conversion from text and are refused, so the call that needs them fails.
[[nodiscard]] Result<AbiValue> stringToValue(const std::string& t, const std::string& value);

// Decoded value -> page text: EIP-55 address, decimal integer, the text
// itself, "true"/"false"; the empty text for every other kind.
[[nodiscard]] std::string valueToString(const AbiValue& value);

}  // namespace mistrova::ethchain::abi
