#pragma once
// Unicode compatibility decomposition (NFKD), the form phrases and
// passphrases take before they are compared or hashed. GLib does it: it is
// part of the GTK stack every installation already carries, and a plain C
// call that the bridge host can link without any window toolkit.
#include <string_view>

#include "base/error.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::phrase {

// Error: "not UTF-8 text". The result is a secret buffer: the text is a
// phrase or a passphrase, and GLib's own copy is wiped before it is freed.
[[nodiscard]] Result<SecureString> nfkd(std::string_view text);

}  // namespace mistrova::accounts::phrase
