// EIP-55 check-sum addresses against the published examples.
#include "crypto/eip55.h"

#include <algorithm>

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

// Turns each published address into its 20 bytes and expects the same mixed-case text back from
// checksumAddress.
TEST(Eip55, PublishedExamples) {
    const auto cases = keytest::fixture("eip55.json")["cases"];
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& c : cases) {
        const std::string expected = c;
        std::string lower = expected;
        // Lower-casing first discards the published capitals, so those in the result can come only
        // from the checksum.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        const auto bytes = keytest::unhex(lower);
        ASSERT_EQ(bytes.size(), 20u);
        EXPECT_EQ(checksumAddress(std::span<const std::uint8_t, 20>(bytes.data(), 20)), expected);
    }
}

}  // namespace
}  // namespace mistrova::crypto
