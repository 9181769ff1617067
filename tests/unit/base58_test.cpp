// Base58 (Bitcoin alphabet) against the published encodings, and its errors.
#include "crypto/base58.h"

#include "base/secure_bytes.h"
#include "key_test_support.h"
#include "support/freed_memory_watch.h"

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

// A Solana private key passes through these conversions on import and on
// export: their working buffers hold the key (in base 256 or base 58, least
// significant first) and must be wiped before they are freed, on a failed
// decode too.
TEST(Base58, KeyConversionsLeaveNoCopyInFreedMemory) {
    if (!test::FreedMemoryWatch::available()) GTEST_SKIP() << "the sanitizer owns the heap";
    std::vector<std::uint8_t> key(64);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 151 + 89);
    const std::string text = base58Encode(key);

    auto window = [](auto first, auto last) { return std::vector<std::uint8_t>(first, last); };
    std::vector<std::uint8_t> digitValues;  // what the encoder's working digits hold
    for (char c : text) {
        digitValues.push_back(static_cast<std::uint8_t>(
            std::string_view("123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz").find(c)));
    }
    std::vector<std::vector<std::uint8_t>> needles{
        window(key.begin() + 24, key.begin() + 40),             // the key as it is
        window(key.rbegin() + 24, key.rbegin() + 40),           // the key least significant first
        window(text.begin(), text.begin() + 16),                // its Base58 text
        window(digitValues.rbegin(), digitValues.rbegin() + 16) // its digits least significant first
    };

    {
        test::FreedMemoryWatch control(needles);
        { std::vector<std::uint8_t> copy(key.begin(), key.end()); }  // an unwiped copy
        ASSERT_EQ(control.hits(), 1u) << "the watch sees an unwiped buffer";
    }

    const std::string damaged = text + "0";  // fails on its last character
    test::FreedMemoryWatch watch(needles);
    {
        auto decoded = base58Decode(text);
        ASSERT_TRUE(decoded.has_value());
        const SecureBytes held = SecureBytes::adopt(std::move(*decoded));
        EXPECT_TRUE(std::equal(key.begin(), key.end(), held.span().begin()));
    }
    EXPECT_EQ(watch.hits(), 0u) << "decoding";
    { const SecureString encoded(base58Encode(key)); }
    EXPECT_EQ(watch.hits(), 0u) << "encoding";
    EXPECT_FALSE(base58Decode(damaged).has_value());
    EXPECT_EQ(watch.hits(), 0u) << "a failed decode";
}

}  // namespace
}  // namespace mistrova::crypto
