/*
 * Hashes a public key down to an address, and spells an address as hex whose letter case carries a
 * check-sum.
 */
#include "crypto/eip55.h"

#include <algorithm>

#include "base/hex.h"
#include "crypto/keccak.h"

namespace mistrova::crypto {

Address20 addressFromPublicKey(const PublicKey64& pub) {
    Hash32 hash = keccak256(pub);
    Address20 out{};
    std::copy(hash.end() - 20, hash.end(), out.begin());
    return out;
}

std::string checksumAddress(std::span<const std::uint8_t, 20> address) {
    std::string digits = toHex(std::span<const std::uint8_t>(address));
    Hash32 hash = keccak256(digits);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Digit i takes nibble i of the hash, high half first: digit 5 reads the low half of
        // hash[2].
        const int nibble = (i % 2 == 0) ? hash[i / 2] >> 4 : hash[i / 2] & 0x0f;
        if (digits[i] >= 'a' && nibble >= 8) digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
    }
    return "0x" + digits;
}

}  // namespace mistrova::crypto
