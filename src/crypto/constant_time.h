#pragma once
// Comparison of secrets (MACs) without a data-dependent early exit.
#include <cstdint>
#include <span>

namespace mistrova::crypto {

// False when the lengths differ (a length is not secret); otherwise every
// byte is looked at whatever the earlier ones were.
[[nodiscard]] bool constantTimeEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace mistrova::crypto
