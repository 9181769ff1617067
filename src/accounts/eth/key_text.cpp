/*
 * Converts between pasted hexadecimal text and a secp256k1 key. Import strips the text, decodes
 * it, pads the number to 32 bytes and hands it to secp256k1KeyFromBytes. Export drops leading zero
 * bytes again, so the two agree on the number rather than on its length.
 */
#include "accounts/eth/key_text.h"

#include <algorithm>

#include "accounts/eth/eth_key.h"
#include "accounts/pasted_text.h"
#include "base/hex.h"
#include "crypto/secp256k1.h"

namespace mistrova::accounts::eth {
namespace {

// The value placed right-aligned in 32 bytes, checked before anything is written.
Result<SecureBytes> scalarFromBytes(const SecureBytes& bytes) {
    const auto span = bytes.span();
    const auto first = std::find_if(span.begin(), span.end(), [](std::uint8_t b) { return b != 0; });
    const auto significant = static_cast<std::size_t>(span.end() - first);
    if (significant == 0) return fail("invalid private key, zero or negative");
    // This test also guards the offset below: 32 - significant is unsigned and would wrap for 33
    // or more.
    if (significant > 32) return fail("invalid private key, longer than 32 bytes");
    SecureBytes scalar(32);
    // Bytes 00 00 05 have one significant byte, which lands at index 31.
    std::copy(first, span.end(), scalar.data() + (32 - significant));
    if (auto ok = crypto::checkSecp256k1Secret(scalar.span()); !ok) return fail(ok.error());
    return scalar;
}

}  // namespace

Result<KeyPtr> keyFromImportText(const std::string& text) {
    // White space goes first, because the prefix test looks at the very front.
    std::string_view digits = withoutSurroundingSpace(text);
    if (hasHexPrefix(digits)) digits.remove_prefix(2);
    auto bytes = fromHexSecret(digits);
    if (!bytes) return fail(bytes.error());
    auto scalar = scalarFromBytes(*bytes);
    if (!scalar) return fail(scalar.error());
    auto key = secp256k1KeyFromBytes(scalar->span());
    if (!key) return fail(key.error());
    return NewKeyFromECDSA(std::move(*key));
}

std::optional<SecureString> exportText(const PrivateKey& key) {
    const auto* secp = std::get_if<Secp256k1PrivateKey>(&key);
    if (secp == nullptr) return std::nullopt;
    const auto span = secp->scalar.span();
    // If the scalar is all zero, first equals the end and the text is empty, which the import
    // refuses.
    const auto first = std::find_if(span.begin(), span.end(), [](std::uint8_t b) { return b != 0; });
    return SecureString(toHex(std::span(first, span.end())));
}

}  // namespace mistrova::accounts::eth
