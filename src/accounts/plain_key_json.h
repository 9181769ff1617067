#pragma once
// The decrypted key record {"address", "privatekey", "id", ...} that both
// chain kinds read: its members as texts, the key text in a wiping buffer.
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/secure_bytes.h"
#include "crypto/uuid.h"

namespace mistrova::accounts {

struct PlainKeyJson {
    crypto::Uuid id;
    std::string address;     // as written; each chain decodes its own form
    SecureString privateKey;  // as written (hex or Base58)
};

// A missing or null member reads as an empty text; a member of another type
// is an error naming it. Every copy of the key text made while reading is
// wiped, whichever way this returns.
[[nodiscard]] Result<PlainKeyJson> readPlainKeyJson(std::string_view text);

}  // namespace mistrova::accounts
