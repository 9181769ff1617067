#pragma once
// A key of a derivation tree: the key and the chain code its children are
// derived with, both wiped when it goes.
#include <cstdint>

#include "base/secure_bytes.h"

namespace mistrova::accounts::phrase {

struct ExtendedKey {
    SecureBytes key;        // 32 bytes
    SecureBytes chainCode;  // 32 bytes
};

// An HMAC-SHA512 output split into its halves: the key, then the chain code.
[[nodiscard]] inline ExtendedKey splitHalves(const SecureBytes& digest) {
    return ExtendedKey{SecureBytes(digest.span().first(32)), SecureBytes(digest.span().subspan(32, 32))};
}

}  // namespace mistrova::accounts::phrase
