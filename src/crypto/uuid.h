#pragma once
// RFC 4122 UUIDs: random version-4 ids for new keys, and parsing of the
// text forms found in key files (any version is read).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "crypto/random.h"

namespace mistrova::crypto {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Canonical lowercase 8-4-4-4-12 text.
    [[nodiscard]] std::string str() const;
    bool operator==(const Uuid&) const = default;
};

// A version-4, variant-10 UUID from the given source.
[[nodiscard]] Uuid newRandomUuid(RandomSource& random = systemRandom());

// Accepts the standard forms: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, the same
// with a "urn:uuid:" prefix or in braces, and 32 bare hexadecimal digits.
[[nodiscard]] Result<Uuid> parseUuid(std::string_view text);

// Exactly 16 bytes, else "invalid UUID (got N bytes)".
[[nodiscard]] Result<Uuid> uuidFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace mistrova::crypto
