#include "crypto/base58.h"

#include "base/secure_bytes.h"
#include "base/wipe_on_exit.h"

namespace mistrova::crypto {
namespace {

constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

int digitValue(char c) {
    for (int i = 0; i < 58; ++i) {
        if (kAlphabet[i] == c) return i;
    }
    return -1;
}

// Quotes a character the way the error text shows it: printable ASCII in
// single quotes, anything else as an escape so the message stays one line.
std::string quoteChar(unsigned char c) {
    if (c == '\'') return "'\\''";
    if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
    static constexpr char hex[] = "0123456789abcdef";
    return std::string("'\\x") + hex[c >> 4] + hex[c & 0x0f] + "'";
}

}  // namespace

std::string base58Encode(std::span<const std::uint8_t> data) {
    std::size_t zeros = 0;
    while (zeros < data.size() && data[zeros] == 0) ++zeros;
    // Base-58 digits, least significant first.
    // The working digits are the data in another base, and the data may be
    // a private key: wiped before their memory goes back, on every path.
    std::vector<std::uint8_t> digits;
    const WipeOnExit wipeDigits([&digits] { wipe(digits); });
    // Room for every digit up front: a growing buffer would leave copies.
    digits.reserve(data.size() * 138 / 100 + 1);
    for (std::size_t i = zeros; i < data.size(); ++i) {
        unsigned carry = data[i];
        for (auto& d : digits) {
            carry += static_cast<unsigned>(d) << 8;
            d = static_cast<std::uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry != 0) {
            digits.push_back(static_cast<std::uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string out;
    out.reserve(zeros + digits.size());
    out.append(zeros, '1');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) out.push_back(kAlphabet[*it]);
    return out;
}

Result<std::vector<std::uint8_t>> base58Decode(std::string_view text) {
    if (text.empty()) return fail("zero length string");
    std::size_t ones = 0;
    while (ones < text.size() && text[ones] == '1') ++ones;
    // Base-256 bytes, least significant first.
    std::vector<std::uint8_t> bytes;  // wiped like the encoder's digits
    const WipeOnExit wipeBytes([&bytes] { wipe(bytes); });
    bytes.reserve(text.size());  // each digit adds less than a byte
    for (std::size_t i = ones; i < text.size(); ++i) {
        int value = digitValue(text[i]);
        if (value < 0) {
            return fail("invalid base58 digit (" + quoteChar(static_cast<unsigned char>(text[i])) + ")");
        }
        unsigned carry = static_cast<unsigned>(value);
        for (auto& b : bytes) {
            carry += static_cast<unsigned>(b) * 58;
            b = static_cast<std::uint8_t>(carry & 0xff);
            carry >>= 8;
        }
        while (carry != 0) {
            bytes.push_back(static_cast<std::uint8_t>(carry & 0xff));
            carry >>= 8;
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(ones + bytes.size());
    out.assign(ones, 0);
    out.insert(out.end(), bytes.rbegin(), bytes.rend());
    return out;
}

}  // namespace mistrova::crypto
