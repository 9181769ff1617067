// Ed25519 against RFC 8032, and the lenient curve-point check.
#include "crypto/ed25519.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::fixture;
using keytest::unhex;

// Checks key derivation, signing and verification against fixture vectors, then the point check on
// hand-picked encodings. Each vector goes from seed to key pair to signature, and the signature
// made here, not the fixture's copy, is what verification receives.
TEST(Ed25519, Rfc8032Vectors) {
    const auto cases = fixture("ed25519-rfc8032.json")["cases"];
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& c : cases) {
        auto key = ed25519KeyFromSeed(unhex(c["secret"].get<std::string>()));
        ASSERT_TRUE(key.has_value());
        const auto pub = unhex(c["public"].get<std::string>());
        // The expanded key is the seed followed by the public key, so its second half starts at
        // byte 32.
        EXPECT_EQ(toHex(key->span().subspan(32)), c["public"].get<std::string>());
        const auto message = unhex(c["message"].get<std::string>());
        auto sig = ed25519Sign(key->span(), message);
        ASSERT_TRUE(sig.has_value());
        EXPECT_EQ(toHex(*sig), c["signature"].get<std::string>());
        EXPECT_TRUE(ed25519Verify(pub, message, *sig));
        auto forged = *sig;
        // One changed bit in the first half of the signature has to be enough for refusal.
        forged[0] ^= 1;
        EXPECT_FALSE(ed25519Verify(pub, message, forged));
    }
}

TEST(Ed25519, IsOnCurve) {
    struct Case { const char* hex; bool expected; const char* why; };
    const Case cases[] = {
        {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", true, "RFC 8032 public key"},
        {"0300000000000000000000000000000000000000000000000000000000000000", true, "y = 3"},
        {"0200000000000000000000000000000000000000000000000000000000000000", false, "y = 2 has no x"},
        {"0700000000000000000000000000000000000000000000000000000000000000", false, "y = 7 has no x"},
        {"0100000000000000000000000000000000000000000000000000000000000000", true, "identity (small order)"},
        {"0100000000000000000000000000000000000000000000000000000000000080", true, "identity with sign bit"},
        {"eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", true, "y = p + 1, non-canonical"},
        {"f0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", true, "y = p + 3, non-canonical"},
        {"efffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f", false, "y = p + 2, non-canonical, no x"},
    };
    for (const Case& c : cases) EXPECT_EQ(isOnCurve(unhex(c.hex)), c.expected) << c.why;
    // Wrong lengths are refused before any curve arithmetic matters: 32 zero bytes would encode y
    // = 0, which does have an x.
    EXPECT_FALSE(isOnCurve(std::vector<std::uint8_t>(31, 0)));
    EXPECT_FALSE(isOnCurve(std::vector<std::uint8_t>(33, 0)));
}

}  // namespace
}  // namespace mistrova::crypto
