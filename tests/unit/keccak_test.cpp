// Keccak-256 against the published values, and the incremental form
// against the one-shot form across block boundaries.
#include "crypto/keccak.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::fixture;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Both builds of the permutation: the one this processor runs and the one
// for any x86-64 (the same source compiled without BMI).
TEST(Keccak256, PublishedVectors) {
    const auto cases = fixture("keccak256.json")["cases"];
    ASSERT_EQ(cases.size(), 2u);
    for (const auto& c : cases) {
        const std::string input = c[0].get<std::string>();
        EXPECT_EQ(toHex(keccak256(input)), c[1].get<std::string>()) << c[0];
        EXPECT_EQ(toHex(keccak256Baseline(bytesOf(input))), c[1].get<std::string>()) << c[0];
    }
}

// A lane or rate error only shows on inputs longer than one 136-byte block.
TEST(Keccak256, PiecewiseEqualsWholeAcrossBlocks) {
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t len : {135u, 136u, 137u, 272u, 1000u}) {
        const auto whole = keccak256(std::span(data).first(len));
        for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{135}, len / 2, len}) {
            Keccak256 hasher;
            hasher.update(std::span(data).first(split));
            hasher.update(std::span(data).subspan(split, len - split));
            EXPECT_EQ(hasher.finish(), whole) << len << " split " << split;
        }
    }
}

// Multi-block inputs, checked against a separate Keccak written in Python
// (tests/fixtures/make_v1_keyfile.py), since the published values are short.
TEST(Keccak256, MultiBlockInputs) {
    const std::vector<std::uint8_t> repeated(200, 0xcc);
    std::vector<std::uint8_t> counting;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 256; ++i) counting.push_back(static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(toHex(keccak256(repeated)), "3b8a384f5faa725c47bc35682f704f6226e0db6ca583db1a2019dd0817ff6736");
    EXPECT_EQ(toHex(keccak256(counting)), "5902e53903be0d0f9656bdbd5b9f0d8c2d815f865645d629eef77f5185f6cd7f");
    EXPECT_EQ(keccak256Baseline(repeated), keccak256(repeated));
    EXPECT_EQ(keccak256Baseline(counting), keccak256(counting));
}

}  // namespace
}  // namespace mistrova::crypto
