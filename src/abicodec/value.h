#pragma once
// One ABI value: what the encoder takes and the decoder gives.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/decimal.h"
#include "crypto/eip55.h"

namespace mistrova::abi {

using Bytes = std::vector<std::uint8_t>;

// Which alternative each type uses:
//   uintN, intN          BigInteger (negative only for intN)
//   address              crypto::Address20
//   bool                 bool
//   bytesN, function     Bytes of exactly N (24) bytes
//   bytes                Bytes
//   string               std::string (the UTF-8 bytes as they are)
//   arrays and tuples    List (one value per element or member)
struct Value {
    using List = std::vector<Value>;
    std::variant<BigInteger, crypto::Address20, bool, Bytes, std::string, List> data;

    Value() = default;
    // Built straight from one of the alternatives.
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, Value>)
    Value(T&& v) : data(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)
};

}  // namespace mistrova::abi
