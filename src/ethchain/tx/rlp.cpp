/*
 * Builds RLP from the inside out: callers encode the items first, and encodeList() joins them and
 * puts a header in front. Strings and lists share withHeader() and differ in the two base bytes
 * they pass. Integers are reduced to their shortest byte form and then treated as strings.
 */
#include "ethchain/tx/rlp.h"

#include <algorithm>

namespace mistrova::ethchain::tx::rlp {
namespace {

// Collects the low byte first and then reverses: 1024 gives 00, 04 and ends as 04 00.
Bytes lengthBytes(std::size_t length) {
    Bytes out;
    for (; length != 0; length >>= 8) out.push_back(static_cast<std::uint8_t>(length & 0xff));
    std::reverse(out.begin(), out.end());
    return out;
}

// Short payloads (< 56 bytes) carry their length in the tag byte; longer
// ones carry the length of the length.
Bytes withHeader(std::uint8_t shortBase, std::uint8_t longBase, std::span<const std::uint8_t> payload) {
    Bytes out;
    if (payload.size() < 56) {
        out.push_back(static_cast<std::uint8_t>(shortBase + payload.size()));
    } else {
        Bytes len = lengthBytes(payload.size());
        // A 56-byte string starts with b8 38: 0xb7 plus one length byte, then the length itself.
        out.push_back(static_cast<std::uint8_t>(longBase + len.size()));
        out.insert(out.end(), len.begin(), len.end());
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace

Bytes encodeBytes(std::span<const std::uint8_t> data) {
    // A lone 0x80 gets a header and becomes 81 80.
    if (data.size() == 1 && data[0] < 0x80) return Bytes{data[0]};
    return withHeader(0x80, 0xb7, data);
}

Bytes minimalBigEndian(const U256& value) {
    Bytes out;
    U256 v = value;
    while (v != 0) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        v >>= 8;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

Bytes encodeUint(const U256& value) { return encodeBytes(minimalBigEndian(value)); }

Bytes encodeUint(std::uint64_t value) { return encodeUint(U256(value)); }

Bytes encodeList(std::span<const Bytes> encodedItems) {
    Bytes payload;
    for (const Bytes& item : encodedItems) payload.insert(payload.end(), item.begin(), item.end());
    return withHeader(0xc0, 0xf7, payload);
}

}  // namespace mistrova::ethchain::tx::rlp
