/*
 * Converts between bytes and hexadecimal text. The strict readers check for an even length and
 * then share one decoding loop, differing in the buffer they fill and in whether a prefix is taken
 * off. The lenient reader has a loop of its own, because it stops at a bad pair where the others
 * fail.
 */
#include "base/hex.h"

#include <algorithm>

namespace mistrova {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Answers -1 for a foreign character, so callers test the sign before they combine two nibbles.
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string toHex(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

std::string toHex(std::string_view bytes) {
    return toHex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// Decodes into out (already sized text.size() / 2); the error names the first bad character.
Status decodeInto(std::string_view text, std::uint8_t* out) {
    // Reads two characters a step, so the length must be even; both callers refuse odd texts
    // before coming here.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]);
        int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) {
            // For "1g" the high nibble is fine and the low one is not, so index 1 is blamed and
            // the message ends in U+0067.
            std::size_t bad = hi < 0 ? i : i + 1;
            return fail(std::string("encoding/hex: invalid byte: U+00") + toHex(text.substr(bad, 1)));
        }
        out[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return {};
}

constexpr const char* kOddLength = "encoding/hex: odd length hex string";

}  // namespace

Result<std::vector<std::uint8_t>> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return fail(kOddLength);
    std::vector<std::uint8_t> out(text.size() / 2);
    if (auto ok = decodeInto(text, out.data()); !ok) return fail(ok.error());
    return out;
}

Result<SecureBytes> fromHexSecret(std::string_view text) {
    if (text.size() % 2 != 0) return fail(kOddLength);
    SecureBytes out(text.size() / 2);
    if (auto ok = decodeInto(text, out.data()); !ok) return fail(ok.error());
    return out;
}

bool hasHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

Result<std::vector<std::uint8_t>> fromHexPrefixed(std::string_view text) {
    // One prefix is removed: "0x" alone gives no bytes, and "0x0x12" fails at the second x.
    if (hasHexPrefix(text)) text.remove_prefix(2);
    return fromHex(text);
}

std::vector<std::uint8_t> fixedBytesLenient(std::string_view text, std::size_t size) {
    if (hasHexPrefix(text)) text.remove_prefix(2);
    // "0xabc" becomes "0abc", read as 0a bc.
    std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = nibble(digits[i]);
        const int lo = nibble(digits[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    std::vector<std::uint8_t> out(size, 0);
    // With size 4, "0x123" gives 00 00 01 23; a longer text loses bytes from its left end.
    const std::size_t take = bytes.size() > size ? size : bytes.size();
    std::copy(bytes.end() - static_cast<std::ptrdiff_t>(take), bytes.end(),
              out.end() - static_cast<std::ptrdiff_t>(take));
    return out;
}

}  // namespace mistrova
