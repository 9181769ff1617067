/*
 * Draws random preview ids and holds the one clock that previewNow() reads and setPreviewClock()
 * replaces.
 */
#include "common/preview_store.h"

#include <array>

#include "base/hex.h"
#include "crypto/random.h"

namespace mistrova {
namespace {

PreviewClock& sharedClock() {
    // Built on first use, so it is ready whenever a caller asks.
    static PreviewClock clock = std::chrono::steady_clock::now;
    return clock;
}

}  // namespace

std::string newPreviewId() {
    std::array<std::uint8_t, 16> bytes{};
    crypto::secureRandom(bytes);
    return toHex(bytes);
}

std::chrono::steady_clock::time_point previewNow() { return sharedClock()(); }

void setPreviewClock(PreviewClock clock) { sharedClock() = std::move(clock); }

}  // namespace mistrova
