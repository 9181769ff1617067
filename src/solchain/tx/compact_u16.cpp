/*
 * Appends a length to a byte buffer: 300 becomes 0xac 0x02, and 0 still takes one byte.
 */
#include "solchain/tx/compact_u16.h"

namespace mistrova::solchain::tx {

void appendCompactU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    unsigned rest = value;
    while (rest >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((rest & 0x7f) | 0x80));
        rest >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(rest));
}

}  // namespace mistrova::solchain::tx
