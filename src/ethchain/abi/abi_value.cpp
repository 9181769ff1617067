/*
 * Sorts Solidity type names into value kinds and converts single values from and to page text.
 * valueKindOf decides first and stringToValue follows its answer, converting wide integers,
 * addresses and strings and refusing the rest. valueToString needs no type name, since the
 * alternative held by the variant tells it how to print.
 */
#include "ethchain/abi/abi_value.h"

#include <charconv>

#include "accounts/eth/address.h"

namespace mistrova::ethchain::abi {
namespace {

// What an integer type name says; intType yields only widths from 8 to 256 in steps of 8.
struct IntType {
    bool isSigned;
    unsigned bits;
};

// "uint", "int" (256 bits) or "uintN"/"intN" with N a multiple of 8 up to 256.
std::optional<IntType> intType(const std::string& type) {
    std::string_view rest = type;
    bool isSigned;
    if (rest.starts_with("uint")) {
        isSigned = false;
        rest.remove_prefix(4);
    } else if (rest.starts_with("int")) {
        isSigned = true;
        rest.remove_prefix(3);
    } else {
        return std::nullopt;
    }
    if (rest.empty()) return IntType{isSigned, 256};
    unsigned bits = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), bits);
    // from_chars stops at the first non-digit, so end must reach the end of the name, or "uint8x"
    // would pass as uint8. The test for a leading zero refuses "uint08".
    if (ec != std::errc() || end != rest.data() + rest.size() || rest[0] == '0') return std::nullopt;
    if (bits == 0 || bits > 256 || bits % 8 != 0) return std::nullopt;
    return IntType{isSigned, bits};
}

// Other valid widths, such as uint24 or uint128, are classed as BigInt.
bool isNativeWidth(unsigned bits) { return bits == 8 || bits == 16 || bits == 32 || bits == 64; }

bool isFixedBytes(const std::string& type) {
    if (!type.starts_with("bytes") || type.size() == 5) return false;
    unsigned size = 0;
    auto [end, ec] = std::from_chars(type.data() + 5, type.data() + type.size(), size);
    return ec == std::errc() && end == type.data() + type.size() && size >= 1 && size <= 32;
}

// Base-10 with an optional sign, digits only.
Result<BigInt> parseDecimal(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // A lone sign leaves no digits and is refused here. The largest value of any type, 2^256 - 1,
    // has 78 digits, so the cap of 80 leaves room for it while bounding the input.
    if (digits.empty() || digits.size() > 80) return fail("invalid integer \"" + text + "\"");
    for (char c : digits) {
        if (c < '0' || c > '9') return fail("invalid integer \"" + text + "\"");
    }
    BigInt value{std::string(digits)};
    if (negative) value = -value;
    return value;
}

}  // namespace

Result<ValueKind> valueKindOf(const std::string& type) {
    // Tested before the scalar names: "uint256[]" also starts with "uint", but intType rejects its
    // brackets and it would end as an unsupported type.
    if (type.ends_with("]") || type.starts_with("(") || type == "tuple") return ValueKind::Other;
    if (auto integer = intType(type)) return isNativeWidth(integer->bits) ? ValueKind::NativeInt : ValueKind::BigInt;
    if (type == "address") return ValueKind::Address;
    if (type == "string") return ValueKind::Text;
    if (type == "bool") return ValueKind::Bool;
    if (type == "bytes" || isFixedBytes(type)) return ValueKind::Other;
    return fail("unsupported arg type: " + type);
}

Result<AbiValue> stringToValue(const std::string& t, const std::string& value) {
    auto kind = valueKindOf(t);
    if (!kind) return fail(kind.error());
    switch (*kind) {
        case ValueKind::BigInt: {
            auto number = parseDecimal(value);
            if (!number) return fail(number.error());
            // The optional cannot be empty here, because valueKindOf answers BigInt only after
            // intType has read this same name.
            const IntType type = *intType(t);
            // The limit itself is excluded. int128 gives 2^127 and the range -2^127 to 2^127 - 1;
            // uint128 gives 2^128 and starts at 0.
            const BigInt limit = BigInt(1) << (type.isSigned ? type.bits - 1 : type.bits);
            BigInt low = 0;
            if (type.isSigned) low = -limit;
            if (*number < low || *number >= limit) return fail("integer \"" + value + "\" does not fit " + t);
            return AbiValue(*number);
        }
        case ValueKind::Address: return AbiValue(accounts::eth::parseAddressLenient(value));
        case ValueKind::Text: return AbiValue(value);
        default: return fail("cannot convert text to " + t);
    }
}

std::string valueToString(const AbiValue& value) {
    if (const auto* address = std::get_if<crypto::Address20>(&value)) return crypto::checksumAddress(*address);
    if (const auto* number = std::get_if<BigInt>(&value)) return number->str();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    return "";
}

}  // namespace mistrova::ethchain::abi
