#pragma once
// Hexadecimal text <-> bytes. Lowercase on output; either case on input.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova {

[[nodiscard]] std::string toHex(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string toHex(std::string_view bytes);

// Refuses odd lengths and non-hex characters; no "0x" prefix is accepted.
[[nodiscard]] Result<std::vector<std::uint8_t>> fromHex(std::string_view text);

// As fromHex, for secrets: decodes straight into a wiping buffer, so no
// partly decoded copy is left behind when a later digit is bad.
[[nodiscard]] Result<SecureBytes> fromHexSecret(std::string_view text);

// Accepts an optional "0x"/"0X" prefix.
[[nodiscard]] Result<std::vector<std::uint8_t>> fromHexPrefixed(std::string_view text);

[[nodiscard]] bool hasHexPrefix(std::string_view text);

// Lenient fixed-size reading of addresses and hashes typed by a user: an
// optional 0x, an odd length padded with a leading zero, decoding stops at
// the first pair with a foreign character, the right-most `size` bytes are
// kept and left-padded with zeros. Never fails.
[[nodiscard]] std::vector<std::uint8_t> fixedBytesLenient(std::string_view text, std::size_t size);

}  // namespace mistrova
