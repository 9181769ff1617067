#pragma once
// Solidity ABI types: the elementary types, fixed and dynamic arrays and
// tuples, in any nesting.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace mistrova::abi {

// Deeper nesting of arrays and tuples than this is refused: no contract
// needs it, and it keeps the recursive encoder and decoder shallow.
inline constexpr std::size_t kMaxTypeDepth = 32;
// Longest fixed array length accepted (T[k]).
inline constexpr std::size_t kMaxFixedArrayLength = 65536;
// Largest head a static type may take, in bytes; every static part of a
// type, also one inside a dynamic type, is held to it.
inline constexpr std::size_t kMaxStaticSize = std::size_t{1} << 24;

struct Type {
    enum class Kind {
        Uint,        // bits: 8..256
        Int,         // bits: 8..256
        Address,
        Bool,
        FixedBytes,  // size: 1..32
        Function,    // an address and a selector, encoded as bytes24
        Bytes,
        String,
        FixedArray,  // size: element count; components[0]: element
        Array,       // components[0]: element
        Tuple,       // components: members
    };

    Kind kind = Kind::Uint;
    std::size_t size = 256;        // bits, bytes or element count, as the kind says
    std::vector<Type> components;  // element type of arrays, members of tuples

    // Canonical form used in signatures: "uint256", "(address,bytes)[2]".
    [[nodiscard]] std::string canonical() const;
    // Encoded in the tail behind an offset (bytes, string, T[], and anything holding one).
    [[nodiscard]] bool isDynamic() const;
    // Bytes the type takes in its enclosing head: 32 for a dynamic type.
    // Fails for a static type larger than kMaxStaticSize, at any depth of
    // its nesting (the products are checked, never wrapped).
    [[nodiscard]] Result<std::size_t> headSize() const;
    [[nodiscard]] bool isComposite() const {
        return kind == Kind::FixedArray || kind == Kind::Array || kind == Kind::Tuple;
    }
    [[nodiscard]] const Type& element() const { return components.front(); }
};

// Reads a canonical type text: "uint", "bytes32[]", "(uint256,(string,bool)[])[3]".
// "uint"/"int" stand for 256 bits; fixed-point types are not supported.
[[nodiscard]] Result<Type> parseTypeName(std::string_view text);

// Builds a type from an ABI entry's "type" text ("tuple[2][]") and, for
// tuples, the already parsed member types.
[[nodiscard]] Result<Type> makeType(std::string_view text, std::vector<Type> tupleMembers);

}  // namespace mistrova::abi
