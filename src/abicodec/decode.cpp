// Decoding, strict and bounded. Every value read is charged the bytes its
// encoding takes (32 per word, plus the content of bytes and strings); the
// charges may never exceed the data's size. Well-formed data never reads
// one area twice, so this refuses only data whose offsets make parts of it
// count many times over, the way a hostile answer would try to turn a few
// kilobytes into millions of values.
#include <algorithm>
#include <array>
#include <vector>

#include "abicodec/codec.h"
#include "abicodec/sizes.h"

namespace mistrova::abi {
namespace {

using Kind = Type::Kind;

// The member types of a tuple or array without copying them. For an array, repeated points to the
// one element type and stands for each of count elements; otherwise types holds one entry per
// member. It only refers to the types, which must outlive it.
struct Members {
    std::span<const Type> types;
    const Type* repeated = nullptr;
    std::size_t count = 0;
    const Type& operator[](std::size_t i) const { return repeated != nullptr ? *repeated : types[i]; }
};

// True for an empty span, so full-width types such as uint256 and bytes32 pass the padding checks
// with nothing to test.
bool allBytesAre(std::span<const std::uint8_t> bytes, std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> data) : data_(data), budget_(data.size()) {}

    // Decodes members whose heads begin at start, calling at() for each, which comes back here for
    // nested lists. Offsets in the heads count from start, not from the beginning of the data.
    Result<Value::List> tuple(const Members& types, std::size_t start) {
        auto heads = headSizes(types);
        if (!heads) return fail(heads.error());
        // Comparing with the room left, after checking start, keeps the sum start + total from
        // wrapping. It also precedes reserve, so a count whose heads do not fit allocates nothing.
        if (start > data_.size() || heads->total > data_.size() - start) return fail("data too short");
        Value::List values;
        values.reserve(types.count);
        std::size_t headPos = start;
        for (std::size_t i = 0; i < types.count; ++i) {
            const Type& type = types[i];
            Result<Value> value;
            if (type.isDynamic()) {
                // Pays for the offset word. What it points to is charged separately in at(), and
                // static members are charged there as well.
                if (auto paid = charge(32); !paid) return fail(paid.error());
                auto offset = sizeAt(headPos, "offset");
                if (!offset) return fail(offset.error());
                if (*offset > data_.size() - start) return fail("offset points outside the data");
                value = at(type, start + *offset);
            } else {
                value = at(type, headPos);
            }
            if (!value) return fail(value.error());
            values.push_back(std::move(*value));
            headPos += heads->of(i);  // stays within the head checked above
        }
        return values;
    }

private:
    // The head size of each member (one for all elements of an array) and
    // of them all together.
    struct HeadSizes {
        std::vector<std::size_t> each;
        bool repeated = false;
        std::size_t total = 0;
        std::size_t of(std::size_t i) const { return each[repeated ? 0 : i]; }
    };

    // A total beyond what a size can hold (only a type built by hand, not
    // one read from text, can have one) is refused, never wrapped.
    static Result<HeadSizes> headSizes(const Members& types) {
        HeadSizes heads;
        heads.repeated = types.repeated != nullptr;
        const std::span<const Type> distinct = heads.repeated ? std::span<const Type>(types.repeated, 1) : types.types;
        for (const Type& type : distinct) {
            auto head = type.headSize();
            if (!head) return fail(head.error());
            auto sum = addSizes(heads.total, *head);
            if (!sum) return fail("type too large: " + type.canonical().substr(0, 64));
            heads.each.push_back(*head);
            heads.total = *sum;
        }
        if (heads.repeated) {
            // An array's total is its count times one element head: 3 elements of 32 bytes need
            // 96.
            auto total = multiplySizes(types.count, heads.total);
            if (!total) return fail("type too large: " + types.repeated->canonical().substr(0, 64));
            heads.total = *total;
        }
        return heads;
    }

    // For one bytes value holding 32 bytes, the data has 96 bytes and the charges are 32 for the
    // offset, 32 for the length and 32 for the content, which uses the budget up exactly. A second
    // offset to the same content would need its own charges and fail.
    Status charge(std::size_t bytes) {
        if (bytes > budget_) return fail("data refers to its own parts more than once");
        budget_ -= bytes;
        return {};
    }

    Result<std::span<const std::uint8_t, 32>> word(std::size_t pos) const {
        if (pos > data_.size() || data_.size() - pos < 32) return fail("data too short");
        return data_.subspan(pos).first<32>();
    }

    // A length or an offset: a word that must fit the data it is part of.
    Result<std::size_t> sizeAt(std::size_t pos, const char* what) const {
        auto w = word(pos);
        if (!w) return fail(w.error());
        // With the upper 24 bytes zero the value fits in 64 bits. The comparison with the data
        // size below then makes the cast lossless.
        if (!allBytesAre(w->first(24), 0)) return fail(std::string(what) + " points outside the data");
        std::uint64_t value = 0;
        for (std::uint8_t b : w->last(8)) value = (value << 8) | b;
        if (value > data_.size()) return fail(std::string(what) + " points outside the data");
        return static_cast<std::size_t>(value);
    }

    // For a dynamic type pos is where its offset led; for a static type it is the place in the
    // head itself.
    Result<Value> at(const Type& type, std::size_t pos) {
        switch (type.kind) {
            case Kind::Uint:
            case Kind::Int: return integer(type, pos);
            case Kind::Address: {
                auto w = leaf(pos);
                if (!w) return fail(w.error());
                if (!allBytesAre(w->first(12), 0)) return fail("dirty high bits in address");
                crypto::Address20 address{};
                std::copy(w->begin() + 12, w->end(), address.begin());
                return Value(address);
            }
            case Kind::Bool: {
                auto w = leaf(pos);
                if (!w) return fail(w.error());
                if (!allBytesAre(w->first(31), 0) || (*w)[31] > 1) return fail("invalid bool");
                return Value((*w)[31] == 1);
            }
            case Kind::FixedBytes:
            case Kind::Function: {
                auto w = leaf(pos);
                if (!w) return fail(w.error());
                // These values sit at the left of the word, so the padding is what follows: for
                // bytes4, bytes 4 to 31 must be zero.
                if (!allBytesAre(w->subspan(type.size), 0)) return fail("dirty padding in " + type.canonical());
                return Value(Bytes(w->begin(), w->begin() + static_cast<std::ptrdiff_t>(type.size)));
            }
            case Kind::Bytes:
            case Kind::String: {
                if (auto paid = charge(32); !paid) return fail(paid.error());
                auto length = sizeAt(pos, "length");
                if (!length) return fail(length.error());
                // sizeAt has already found a whole word at pos, so content is at most the data
                // size and the subtraction below cannot wrap. Padding after the content is neither
                // read nor required.
                const std::size_t content = pos + 32;
                if (*length > data_.size() - content) return fail("length points outside the data");
                if (auto paid = charge(*length); !paid) return fail(paid.error());
                auto bytes = data_.subspan(content, *length);
                if (type.kind == Kind::Bytes) return Value(Bytes(bytes.begin(), bytes.end()));
                return Value(std::string(bytes.begin(), bytes.end()));
            }
            case Kind::Array: {
                if (auto paid = charge(32); !paid) return fail(paid.error());
                auto count = sizeAt(pos, "length");
                if (!count) return fail(count.error());
                const std::size_t start = pos + 32;
                // Dividing the room left avoids an overflowing product: with 100 bytes left and
                // 32-byte heads, at most 3 elements are accepted. The zero test has to come first,
                // as it guards the division.
                auto elementHead = type.element().headSize();
                if (!elementHead) return fail(elementHead.error());
                // Every element takes at least its head: more than fit is a lie.
                if (*elementHead == 0 || *count > (data_.size() - start) / *elementHead) {
                    return fail("length points outside the data");
                }
                // Elements start after the length word, and their offsets count from there.
                auto list = tuple(Members{{}, &type.element(), *count}, start);
                if (!list) return fail(list.error());
                return Value(std::move(*list));
            }
            case Kind::FixedArray:
            case Kind::Tuple: {
                // A tuple has one type per component, while a fixed array repeats its element type
                // and takes its count from the type, so no length word is read.
                const Members members = type.kind == Kind::Tuple
                                            ? Members{type.components, nullptr, type.components.size()}
                                            : Members{{}, &type.element(), type.size};
                auto list = tuple(members, pos);
                if (!list) return fail(list.error());
                return Value(std::move(*list));
            }
        }
        return fail("unknown type");
    }

    // One static word, charged.
    Result<std::span<const std::uint8_t, 32>> leaf(std::size_t pos) {
        if (auto paid = charge(32); !paid) return fail(paid.error());
        return word(pos);
    }

    Result<Value> integer(const Type& type, std::size_t pos) {
        auto w = leaf(pos);
        if (!w) return fail(w.error());
        // For int8 this is 31, so byte 31 holds the sign bit and bytes 0 to 30 must repeat it: ff
        // when negative, 00 otherwise. For 256-bit types it is 0 and there is no padding to check.
        const std::size_t unused = 32 - type.size / 8;  // bytes above the type's width
        const bool negative = type.kind == Kind::Int && ((*w)[unused] & 0x80) != 0;
        if (!allBytesAre(w->first(unused), negative ? 0xff : 0x00)) {
            return fail("dirty high bits in " + type.canonical());
        }
        BigInteger value;
        // Imports the word as an unsigned big-endian number; subtracting 2^256 then gives the
        // two's complement value. A word of all ff bytes becomes 2^256 - 1 and then -1.
        boost::multiprecision::import_bits(value, w->begin(), w->end(), 8, true);
        if (negative) value -= BigInteger(1) << 256;
        return Value(std::move(value));
    }

    std::span<const std::uint8_t> data_;
    // Shared by the whole recursion and never refilled, so nested values draw on the same limit as
    // the outer ones.
    std::size_t budget_;
};

}  // namespace

// A fresh Decoder per call gives each decoding its own budget. With no types the result is an
// empty list, whatever the data holds.
Result<std::vector<Value>> decode(std::span<const Type> types, std::span<const std::uint8_t> data) {
    Decoder decoder(data);
    return decoder.tuple(Members{types, nullptr, types.size()}, 0);
}

}  // namespace mistrova::abi
