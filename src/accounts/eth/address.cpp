#include "accounts/eth/address.h"

#include <algorithm>

#include "base/hex.h"

namespace mistrova::accounts::eth {

crypto::Address20 parseAddressLenient(std::string_view text) {
    crypto::Address20 out{};
    const auto bytes = fixedBytesLenient(text, out.size());
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

}  // namespace mistrova::accounts::eth
