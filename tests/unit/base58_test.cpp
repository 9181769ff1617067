// Base58 (Bitcoin alphabet) against the published encodings, and its errors.
#include "crypto/base58.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::fixture;
using keytest::unhex;

TEST(Base58, PublishedVectorsBothWays) {
    const auto cases = fixture("base58.json")["cases"];
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        const auto bytes = unhex(c[0].get<std::string>());
        const std::string text = c[1];
        EXPECT_EQ(base58Encode(bytes), text);
        if (text.empty()) continue;  // decoding empty text is an error, below
        auto decoded = base58Decode(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(*decoded, bytes) << text;
    }
}

TEST(Base58, DecodeErrors) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"", "zero length string"},
        {"abc0", "invalid base58 digit ('0')"},
        {"O", "invalid base58 digit ('O')"},
        {"1Il", "invalid base58 digit ('I')"},
        {"ab c", "invalid base58 digit (' ')"},
    };
    for (const Case& c : cases) {
        auto decoded = base58Decode(c.text);
        ASSERT_FALSE(decoded.has_value()) << c.text;
        EXPECT_EQ(decoded.error().message, c.error);
    }
}

// Leading zero bytes map to leading "1"s and back, one for one.
TEST(Base58, LeadingZerosSurvive) {
    const std::vector<std::uint8_t> data{0, 0, 0, 1, 2};
    auto back = base58Decode(base58Encode(data));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
}

}  // namespace
}  // namespace mistrova::crypto
