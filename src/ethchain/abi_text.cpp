/*
 * Converts page text to ABI values and back, guided by the parsed type. stringToValue sends a
 * single value straight to scalarFromText, and a composite one through the JSON parser to
 * fromJson, which recurses until scalarFromText reads each leaf. An element inside a list
 * therefore obeys the same rules as a top-level argument, the address reading included. On output
 * valueToString and toJson call each other, so a nested list becomes one JSON array with texts as
 * leaves.
 */
#include "ethchain/abi_text.h"

#include "base/guarded_json.h"
#include "accounts/eth/address.h"
#include "base/decimal.h"
#include "base/hex.h"
#include "common/json_text.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;
using Kind = abi::Type::Kind;

// Enough of a text to recognise it in an error, never a 10 kB echo.
std::string quoted(const std::string& text) {
    return "\"" + (text.size() > 80 ? text.substr(0, 80) + "…" : text) + "\"";
}

Result<abi::Value> integerFromText(const abi::Type& type, const std::string& text) {
    auto number = parseSignedDecimal(text);
    if (!number) return fail("invalid integer " + quoted(text));
    // For integers type.size counts bits; bytesFromText takes the same field as a number of bytes,
    // and fromJson as the length of a fixed array.
    const unsigned bits = static_cast<unsigned>(type.size);
    const bool isSigned = type.kind == Kind::Int;
    // int8 gives low -128 and high 128, uint8 gives 0 and 256. low is allowed and high is not, so
    // "128" does not fit int8. bits - 1 is unsigned, so a signed type needs a nonzero width.
    const BigInteger low = isSigned ? -(BigInteger(1) << (bits - 1)) : BigInteger(0);
    const BigInteger high = BigInteger(1) << (isSigned ? bits - 1 : bits);
    if (*number < low || *number >= high) return fail("integer " + quoted(text) + " does not fit " + type.canonical());
    return abi::Value(std::move(*number));
}

Result<abi::Value> bytesFromText(const abi::Type& type, const std::string& text) {
    if (!hasHexPrefix(text)) return fail("bytes must be written as 0x and hex digits: " + quoted(text));
    auto bytes = fromHexPrefixed(text);
    if (!bytes) return fail("invalid hex bytes " + quoted(text));
    // Only Kind::Bytes takes any length. For bytes4 the text "0x1234" gives two bytes and is
    // refused, not padded.
    if (type.kind != Kind::Bytes && bytes->size() != type.size) {
        return fail(type.canonical() + " needs exactly " + std::to_string(type.size) + " bytes: " + quoted(text));
    }
    return abi::Value(abi::Bytes(bytes->begin(), bytes->end()));
}

Result<abi::Value> scalarFromText(const abi::Type& type, const std::string& text, AddressReading addresses) {
    switch (type.kind) {
        case Kind::Uint:
        case Kind::Int: return integerFromText(type, text);
        case Kind::Address: {
            // Lenient reading has no error path here, while the strict one below passes its
            // refusal on to the caller.
            if (addresses == AddressReading::Lenient) return abi::Value(accounts::eth::parseAddressLenient(text));
            auto address = accounts::eth::parseAddressStrict(text);
            if (!address) return fail(address.error());
            return abi::Value(*address);
        }
        case Kind::Bool:
            // Only these exact lowercase words count: "True" or "1" is an error and is not taken
            // as false.
            if (text == "true") return abi::Value(true);
            if (text == "false") return abi::Value(false);
            return fail("bool must be true or false: " + quoted(text));
        case Kind::FixedBytes:
        case Kind::Function:
        case Kind::Bytes: return bytesFromText(type, text);
        case Kind::String: return abi::Value(text);
        // Both callers turn composite types away before calling, so this is a guard against a new
        // caller that does not.
        default: return fail("not a single value: " + type.canonical());
    }
}

// The recursion follows the type and not the JSON, so its depth is bounded by the nesting of the
// type. The first bad element ends the whole conversion, and no partial list is returned.
Result<abi::Value> fromJson(const abi::Type& type, const json& node, AddressReading addresses) {
    if (!type.isComposite()) {
        // Leaves must be JSON strings: for uint256[] the text ["1"] is read and [1] is refused.
        // nlohmann turns a bare integer beyond 64 bits into floating point, which would lose
        // digits.
        if (!node.is_string()) return fail("a " + type.canonical() + " element must be a text");
        return scalarFromText(type, node.get<std::string>(), addresses);
    }
    if (!node.is_array()) return fail(type.canonical() + " must be a JSON list");
    const std::size_t want = type.kind == Kind::Tuple ? type.components.size() : type.size;
    // Tuples and fixed arrays need the exact count, so two elements for uint8[3] are refused. A
    // dynamic array takes any count, zero included, and want is ignored for it.
    if (type.kind != Kind::Array && node.size() != want) {
        return fail(type.canonical() + " needs " + std::to_string(want) + " elements, not " +
                    std::to_string(node.size()));
    }
    abi::Value::List list;
    list.reserve(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) {
        // Tuple members are matched by position, each with its own type; all elements of an array
        // share one.
        const abi::Type& member = type.kind == Kind::Tuple ? type.components[i] : type.element();
        auto value = fromJson(member, node[i], addresses);
        if (!value) return value;
        list.push_back(std::move(*value));
    }
    return abi::Value(std::move(list));
}

// Keeps inner lists as arrays. Calling valueToString on an inner list would embed its dump as a
// quoted string inside the outer array.
json toJson(const abi::Value& value) {
    if (const auto* list = std::get_if<abi::Value::List>(&value.data)) {
        json out = json::array();
        for (const abi::Value& v : *list) out.push_back(toJson(v));
        return out;
    }
    return valueToString(value);
}

}  // namespace

Result<abi::Value> stringToValue(const abi::Type& type, const std::string& text, AddressReading addresses) {
    if (!type.isComposite()) return scalarFromText(type, text, addresses);
    // Nesting of the text beyond the type's own would be refused anyway.
    auto parsed = parseGuardedJson(text, abi::kMaxTypeDepth);
    if (!parsed) return fail(type.canonical() + ": " + parsed.error().message);
    return fromJson(type, *parsed, addresses);
}

// A type name that does not parse fails before the value text is looked at.
Result<abi::Value> stringToValue(const std::string& type, const std::string& text, AddressReading addresses) {
    auto parsed = abi::parseTypeName(type);
    if (!parsed) return fail(parsed.error());
    return stringToValue(*parsed, text, addresses);
}

std::string valueToString(const abi::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BigInteger>) {
                return v.str();
            } else if constexpr (std::is_same_v<T, crypto::Address20>) {
                return crypto::checksumAddress(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, abi::Bytes>) {
                return "0x" + toHex(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                // What remains is the list alternative. A new alternative in the variant needs its
                // own branch above, unless it can be iterated as abi::Value elements.
                json out = json::array();
                for (const abi::Value& element : v) out.push_back(toJson(element));
                return dumpJson(out);
            }
        },
        value.data);
}

}  // namespace mistrova::ethchain
