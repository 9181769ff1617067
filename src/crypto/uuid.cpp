/*
 * Converts 16-byte ids to text and back, and makes random ones. parseUuid picks the form by text
 * length alone, strips a prefix or braces and hands 36 characters to parseDashed. The dashed and
 * the bare form both end in fromHex and uuidFromBytes, which checks that exactly 16 bytes came
 * out. Version and variant bits are set on generation and not checked on parsing.
 */
#include "crypto/uuid.h"

#include "base/hex.h"

namespace mistrova::crypto {
namespace {

// Indexes up to text[23] without a length check, so the caller must pass 36 characters; without
// the four dashes, 32 digits remain.
Result<Uuid> parseDashed(std::string_view text) {
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return fail("invalid UUID format");
    }
    std::string digits;
    digits.reserve(32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        digits.push_back(text[i]);
    }
    auto bytes = fromHex(digits);
    if (!bytes) return fail("invalid UUID format");
    return uuidFromBytes(*bytes);
}

}  // namespace

std::string Uuid::str() const {
    std::string hex = toHex(bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

Uuid newRandomUuid(RandomSource& random) {
    Uuid id;
    random.fill(id.bytes);
    // Keeps the low four bits and forces the high four to 0100: a random 0xb7 becomes 0x47.
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0f) | 0x40);  // version 4
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    return id;
}

Result<Uuid> parseUuid(std::string_view text) {
    switch (text.size()) {
        case 36:
            return parseDashed(text);
        case 36 + 9:
            // The prefix must be all lower or all upper case; "Urn:uuid:" is refused.
            if (text.substr(0, 9) != "urn:uuid:" && text.substr(0, 9) != "URN:UUID:") {
                return fail("invalid urn prefix: " + std::string(text.substr(0, 9)));
            }
            return parseDashed(text.substr(9));
        case 36 + 2:
            if (text.front() != '{' || text.back() != '}') return fail("invalid UUID format");
            return parseDashed(text.substr(1, 36));
        case 32: {
            auto bytes = fromHex(text);
            if (!bytes) return fail("invalid UUID format");
            return uuidFromBytes(*bytes);
        }
        default:
            return fail("invalid UUID length: " + std::to_string(text.size()));
    }
}

Result<Uuid> uuidFromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 16) return fail("invalid UUID (got " + std::to_string(bytes.size()) + " bytes)");
    Uuid id;
    std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
    return id;
}

}  // namespace mistrova::crypto
