#include "accounts/eth/address.h"

#include <string>
#include <vector>

#include "base/hex.h"

namespace mistrova::accounts::eth {
namespace {

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

crypto::Address20 parseAddressLenient(std::string_view text) {
    if (hasHexPrefix(text)) text.remove_prefix(2);
    std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
    // Stop at the first pair with a foreign character, keeping what came before.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = nibble(digits[i]);
        const int lo = nibble(digits[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    crypto::Address20 out{};
    const std::size_t take = bytes.size() > out.size() ? out.size() : bytes.size();
    std::copy(bytes.end() - static_cast<std::ptrdiff_t>(take), bytes.end(), out.end() - static_cast<std::ptrdiff_t>(take));
    return out;
}

}  // namespace mistrova::accounts::eth
