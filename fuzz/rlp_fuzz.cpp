// The RLP encoder (the Ethereum transaction envelope). The wallet only
// writes RLP, so the input describes a tree of byte strings, integers and
// lists; its encoding is read back by an independent strict decoder here.
//
// Properties: every encoding is canonical RLP of exactly the tree given.
#include <optional>
#include <variant>

#include "ethchain/tx/rlp.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;
using ethchain::tx::rlp::Bytes;

// The defaulted comparison also compares which alternative the variant holds, so an empty byte
// string (encoded 0x80) and an empty list (0xc0) are different trees.
struct Item {
    std::variant<Bytes, std::vector<Item>> value;
    bool operator==(const Item&) const = default;
};

// Reads past the end are harmless to the caller: byte() gives 0 and take() returns what is left,
// so an input of any length, even an empty one, describes a tree.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
    Bytes take(std::size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        Bytes out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Builds a tree and its encoding side by side from the input.
Item build(Reader& in, Bytes& encoding, int depth) {
    const std::uint8_t op = in.byte();
    switch (op % 4) {
        case 0: {  // a byte string; lengths past 55 take the long form
            std::size_t length = in.byte();
            // Bit 0x10 widens the length to at most 255 * 4 + 255 = 1275, which reaches encodings
            // with two length bytes as well as one. take() then cuts it to the input left.
            if ((op & 0x10) != 0) length = length * 4 + in.byte();
            Bytes bytes = in.take(length);
            encoding = ethchain::tx::rlp::encodeBytes(bytes);
            return Item{std::move(bytes)};
        }
        case 1: {  // a 64-bit integer: its minimal big-endian bytes
            std::uint64_t value = 0;
            // The top three bits of op pick 1 to 8 bytes. Op 0x21 followed by 01 00 reads two
            // bytes, giving 256 and the minimal bytes 01 00. For zero the loop below adds nothing,
            // so the expected item is the empty byte string.
            for (int i = 0; i < (op >> 5) + 1; ++i) value = (value << 8) | in.byte();
            encoding = ethchain::tx::rlp::encodeUint(value);
            Bytes minimal;
            for (std::uint64_t v = value; v != 0; v >>= 8) minimal.insert(minimal.begin(), static_cast<std::uint8_t>(v));
            return Item{std::move(minimal)};
        }
        case 2: {  // a 256-bit integer
            ethchain::tx::U256 value = 0;
            // With bit 0x80 set, 32 bytes fill the number and one more is merged into its lowest
            // byte; without it the value is a single byte.
            for (int i = 0; i < 32 && (op & 0x80) != 0; ++i) value = (value << 8) | in.byte();
            value |= in.byte();
            encoding = ethchain::tx::rlp::encodeUint(value);
            return Item{ethchain::tx::rlp::minimalBigEndian(value)};
        }
        default: {  // a list
            std::vector<Item> items;
            std::vector<Bytes> encodedItems;
            // Op 0x0f gives (0x0f >> 2) % 8 = 3 children. At depth 6 the count is 0, which bounds
            // the recursion here and in decode(). A list also ends early once the input runs out.
            const int count = depth < 6 ? (op >> 2) % 8 : 0;
            for (int i = 0; i < count && !in.done(); ++i) {
                Bytes child;
                items.push_back(build(in, child, depth + 1));
                encodedItems.push_back(std::move(child));
            }
            encoding = ethchain::tx::rlp::encodeList(encodedItems);
            return Item{std::move(items)};
        }
    }
}

// Strict RLP: minimal lengths, no single byte below 0x80 in a wrapper.
std::optional<Item> decode(const Bytes& in, std::size_t& at, std::size_t end);

// Reads a long-form length and moves at past it. Needs at <= end, or the unsigned subtraction
// would wrap. A leading zero byte is refused because the same length has a shorter form.
std::optional<std::size_t> lengthAt(const Bytes& in, std::size_t& at, std::size_t end, std::size_t lengthBytes) {
    if (lengthBytes > 8 || end - at < lengthBytes || in[at] == 0) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | in[at++];
    // Lengths up to 55 belong in the head byte itself: b8 37 is refused, since 55 is written as
    // the single head b7.
    if (length <= 55) return std::nullopt;
    return length;
}

std::optional<Item> decode(const Bytes& in, std::size_t& at, std::size_t end) {
    if (at >= end) return std::nullopt;
    const std::uint8_t head = in[at++];
    std::size_t length = 0;
    bool list = false;
    if (head < 0x80) return Item{Bytes{head}};
    if (head <= 0xb7) {
        length = head - 0x80;
        // 81 05 is refused because the byte 05 stands for itself, while 81 80 is the proper form
        // of the byte 80.
        if (length == 1 && at < end && in[at] < 0x80) return std::nullopt;
    } else if (head <= 0xbf) {
        auto l = lengthAt(in, at, end, head - 0xb7);
        if (!l) return std::nullopt;
        length = *l;
    } else if (head <= 0xf7) {
        length = head - 0xc0;
        list = true;
    } else {
        auto l = lengthAt(in, at, end, head - 0xf7);
        if (!l) return std::nullopt;
        length = *l;
        list = true;
    }
    if (end - at < length) return std::nullopt;
    const std::size_t stop = at + length;
    if (!list) {
        Bytes bytes(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(stop));
        at = stop;
        return Item{std::move(bytes)};
    }
    std::vector<Item> items;
    while (at < stop) {
        // Passing stop as the end keeps a child inside its list, so when the loop finishes at is
        // exactly stop.
        auto item = decode(in, at, stop);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return Item{std::move(items)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Bytes encoding;
    const Item tree = build(in, encoding, 0);
    std::size_t at = 0;
    // decode() reads one item and stops, so leftover bytes show up only in the comparison of at
    // with the size below.
    const auto decoded = decode(encoding, at, encoding.size());
    FUZZ_CHECK(decoded.has_value(), "the encoding is canonical RLP");
    FUZZ_CHECK(at == encoding.size(), "the encoding has no trailing bytes");
    FUZZ_CHECK(*decoded == tree, "the encoding stands for the tree given");
    return 0;
}
