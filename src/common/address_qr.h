#pragma once
// The QR code of an account address, for receiving: the address text as it
// is (no payment-request extras), drawn as an SVG image in a data URL that a
// page can put into an <img> as it is (the page's CSP allows data: images).
#include <string>
#include <string_view>

#include "base/error.h"

namespace mistrova {

// Longest text encoded; addresses of both chain kinds are far shorter.
inline constexpr std::size_t kMaxQrTextLength = 128;

// "data:image/svg+xml,<percent-encoded SVG>": black modules on white with the
// four-module quiet zone scanners need, error correction level M. Fails for
// an empty or over-long text, one with control characters, or when the
// encoder fails.
[[nodiscard]] Result<std::string> addressQrDataUrl(std::string_view address);

}  // namespace mistrova
