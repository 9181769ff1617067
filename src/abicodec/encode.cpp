// Encoding: each tuple is a head of static values and offsets, followed by
// the tails of its dynamic members.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "abicodec/codec.h"

namespace mistrova::abi {
namespace {

using Kind = Type::Kind;
using Word = std::array<std::uint8_t, 32>;

const BigInteger& twoTo256() {
    static const BigInteger value = BigInteger(1) << 256;
    return value;
}

// Big-endian two's complement in 32 bytes; the value must already fit.
Word integerWord(BigInteger value) {
    if (value < 0) value += twoTo256();
    Word word{};
    for (int i = 31; i >= 0 && value != 0; --i) {
        word[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xff);
        value >>= 8;
    }
    return word;
}

Word sizeWord(std::size_t n) { return integerWord(BigInteger(n)); }

void append(Bytes& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Content right-aligned to a multiple of 32 bytes with zeros.
void appendPadded(Bytes& out, std::span<const std::uint8_t> bytes) {
    append(out, bytes);
    out.resize(out.size() + (32 - bytes.size() % 32) % 32, 0);
}

std::string kindError(const Type& type) { return "value is not of type " + type.canonical(); }

Status encodeInto(const Type& type, const Value& value, Bytes& out);

// The members of a tuple, or the elements of an array (one type repeated).
struct Members {
    std::span<const Type> types;
    const Type* repeated = nullptr;
    std::size_t count = 0;
    const Type& operator[](std::size_t i) const { return repeated != nullptr ? *repeated : types[i]; }
};

// The head is built as the values are encoded, never sized from the types
// beforehand: a type may declare megabytes of head, and a value that does
// not match it must be refused before that room is taken.
Status encodeTuple(const Members& types, std::span<const Value> values, Bytes& out) {
    if (values.size() != types.count) {
        return fail(std::to_string(values.size()) + " values for " + std::to_string(types.count) + " types");
    }
    Bytes head;
    Bytes tail;
    // Where each dynamic member's offset goes in the head, and where its
    // encoding starts in the tail.
    std::vector<std::pair<std::size_t, std::size_t>> offsets;
    for (std::size_t i = 0; i < types.count; ++i) {
        if (types[i].isDynamic()) {
            offsets.emplace_back(head.size(), tail.size());
            head.resize(head.size() + 32, 0);
            if (auto encoded = encodeInto(types[i], values[i], tail); !encoded) return encoded;
        } else {
            if (auto encoded = encodeInto(types[i], values[i], head); !encoded) return encoded;
        }
    }
    // Offsets count from the start of the head; both parts are in memory,
    // so their sizes add without overflow.
    for (const auto& [at, inTail] : offsets) {
        const Word offset = sizeWord(head.size() + inTail);
        std::copy(offset.begin(), offset.end(), head.begin() + static_cast<std::ptrdiff_t>(at));
    }
    append(out, head);
    append(out, tail);
    return {};
}

Status encodeInteger(const Type& type, const Value& value, Bytes& out) {
    const auto* number = std::get_if<BigInteger>(&value.data);
    if (number == nullptr) return fail(kindError(type));
    const unsigned bits = static_cast<unsigned>(type.size);
    const BigInteger low = type.kind == Kind::Int ? -(BigInteger(1) << (bits - 1)) : BigInteger(0);
    const BigInteger high = type.kind == Kind::Int ? (BigInteger(1) << (bits - 1)) : (BigInteger(1) << bits);
    if (*number < low || *number >= high) return fail("value out of range for " + type.canonical());
    append(out, integerWord(*number));
    return {};
}

Status encodeInto(const Type& type, const Value& value, Bytes& out) {
    switch (type.kind) {
        case Kind::Uint:
        case Kind::Int: return encodeInteger(type, value, out);
        case Kind::Address: {
            const auto* address = std::get_if<crypto::Address20>(&value.data);
            if (address == nullptr) return fail(kindError(type));
            out.resize(out.size() + 12, 0);
            append(out, *address);
            return {};
        }
        case Kind::Bool: {
            const auto* flag = std::get_if<bool>(&value.data);
            if (flag == nullptr) return fail(kindError(type));
            append(out, integerWord(*flag ? 1 : 0));
            return {};
        }
        case Kind::FixedBytes:
        case Kind::Function: {
            const auto* bytes = std::get_if<Bytes>(&value.data);
            if (bytes == nullptr || bytes->size() != type.size) return fail(kindError(type));
            appendPadded(out, *bytes);
            return {};
        }
        case Kind::Bytes:
        case Kind::String: {
            std::span<const std::uint8_t> content;
            if (type.kind == Kind::Bytes) {
                const auto* bytes = std::get_if<Bytes>(&value.data);
                if (bytes == nullptr) return fail(kindError(type));
                content = *bytes;
            } else {
                const auto* text = std::get_if<std::string>(&value.data);
                if (text == nullptr) return fail(kindError(type));
                content = {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()};
            }
            append(out, sizeWord(content.size()));
            appendPadded(out, content);
            return {};
        }
        case Kind::FixedArray:
        case Kind::Array:
        case Kind::Tuple: {
            const auto* list = std::get_if<Value::List>(&value.data);
            if (list == nullptr) return fail(kindError(type));
            if (type.kind == Kind::Tuple) {
                return encodeTuple(Members{type.components, nullptr, type.components.size()}, *list, out);
            }
            if (type.kind == Kind::FixedArray && list->size() != type.size) {
                return fail(std::to_string(list->size()) + " elements for " + type.canonical());
            }
            if (type.kind == Kind::Array) append(out, sizeWord(list->size()));
            return encodeTuple(Members{{}, &type.element(), list->size()}, *list, out);
        }
    }
    return fail(kindError(type));
}

}  // namespace

Result<Bytes> encode(std::span<const Type> types, std::span<const Value> values) {
    Bytes out;
    if (auto done = encodeTuple(Members{types, nullptr, types.size()}, values, out); !done) return fail(done.error());
    return out;
}

}  // namespace mistrova::abi
