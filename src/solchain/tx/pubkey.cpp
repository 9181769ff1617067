/*
 * Converts between Base58 text and fixed-size byte arrays. The three parsers share one template,
 * which differs only in the byte count and the noun in its errors; parseRoleKey adds the role and
 * the text to such an error.
 */
#include "solchain/tx/pubkey.h"

#include <algorithm>

#include "crypto/base58.h"

namespace mistrova::solchain::tx {
namespace {

// Base58 needs at most ceil(n * log(256) / log(58)) digits for n bytes; a
// longer text cannot be n bytes, so it is refused before any decoding work.
constexpr std::size_t maxDigits(std::size_t bytes) { return bytes * 138 / 100 + 1; }

template <std::size_t N>
Result<std::array<std::uint8_t, N>> parseFixed(std::string_view text, const char* what) {
    const std::string prefix = std::string("invalid ") + what + ": ";
    if (text.empty()) return fail(prefix + "empty text");
    // The limit is 32 * 138 / 100 + 1 = 45 characters for 32 bytes, and 89 for 64.
    if (text.size() > maxDigits(N)) {
        return fail(prefix + std::to_string(text.size()) + " characters, too long for " + std::to_string(N) +
                    " bytes");
    }
    auto bytes = crypto::base58Decode(text);
    if (!bytes) return fail(prefix + bytes.error().message);
    // A text within the digit limit can still decode to another length; the copy below relies on
    // exactly N bytes.
    if (bytes->size() != N) {
        return fail(prefix + "decodes to " + std::to_string(bytes->size()) + " bytes, " + std::to_string(N) +
                    " expected");
    }
    std::array<std::uint8_t, N> out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return out;
}

}  // namespace

Result<PublicKey> parsePublicKey(std::string_view text) { return parseFixed<32>(text, "public key"); }
Result<Hash> parseHash(std::string_view text) { return parseFixed<32>(text, "block hash"); }
Result<Signature> parseSignature(std::string_view text) { return parseFixed<64>(text, "signature"); }

std::string toBase58(const PublicKey& key) { return crypto::base58Encode(key); }
std::string toBase58(const Signature& signature) { return crypto::base58Encode(signature); }

Result<PublicKey> parseRoleKey(const std::string& text, const char* role) {
    auto key = parsePublicKey(text);
    // Quotes at most 100 characters, so an overlong text does not swell the message.
    if (!key) return fail(std::string(role) + " address \"" + text.substr(0, 100) + "\": " + key.error().message);
    return key;
}

}  // namespace mistrova::solchain::tx
