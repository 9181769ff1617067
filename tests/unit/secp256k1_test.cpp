// secp256k1 key checks, signing and recovery, and address derivation.
#include "crypto/secp256k1.h"

#include "crypto/eip55.h"
#include "crypto/keccak.h"
#include "key_test_support.h"
#include "support/dev_keys.h"

namespace mistrova::crypto {
namespace {

using keytest::unhex;

// The 62 and 66 digit rows decode to 31 and 33 bytes. The 33-byte one is also larger than N as a
// number, so its expected message holds only if length is judged before range.
TEST(Secp256k1, SecretChecks) {
    struct Case { std::string hex; const char* error; };
    const Case cases[] = {
        {std::string(64, '0'), "invalid private key, zero or negative"},
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141", "invalid private key, >=N"},
        {std::string(64, 'f'), "invalid private key, >=N"},
        {std::string(62, '1'), "invalid length, need 256 bits"},
        {std::string(66, '1'), "invalid length, need 256 bits"},
    };
    for (const Case& c : cases) {
        auto ok = checkSecp256k1Secret(unhex(c.hex));
        // Stops the test here, because error() below may be read only when no value is held.
        ASSERT_FALSE(ok.has_value()) << c.hex;
        EXPECT_EQ(ok.error().message, c.error);
    }
    // n - 1 and 1 are the extremes that are allowed.
    EXPECT_TRUE(checkSecp256k1Secret(unhex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140")));
    EXPECT_TRUE(checkSecp256k1Secret(unhex(std::string(63, '0') + "1")));
}

// The well-known development key and its address.
TEST(Secp256k1, AddressOfKnownKey) {
    auto pub = secp256k1PublicKey(unhex(testing::kDevKey));
    ASSERT_TRUE(pub.has_value());
    // The comparison is case-sensitive, so it checks the EIP-55 checksum casing as well as the 20
    // address bytes.
    EXPECT_EQ(checksumAddress(addressFromPublicKey(*pub)), "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
}

// The key is new on every run, so the checks compare results with each other, not with fixed
// bytes.
TEST(Secp256k1, SignThenRecover) {
    const auto secret = generateSecp256k1Secret(systemRandom());
    auto pub = secp256k1PublicKey(secret.span());
    ASSERT_TRUE(pub.has_value());
    const Hash32 hash = keccak256(std::string_view("message"));
    auto sig = signRecoverable(hash, secret.span());
    ASSERT_TRUE(sig.has_value());
    // Byte 64 follows the 64 bytes of r and s: a bare recovery id, without Ethereum's added 27.
    EXPECT_LE((*sig)[64], 1);
    auto recovered = recoverPublicKey(hash, *sig);
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(*recovered, *pub);
    // Another hash recovers another key.
    auto other = recoverPublicKey(keccak256(std::string_view("other")), *sig);
    // Recovery from a mismatched hash may fail or yield some unrelated key; both are accepted.
    EXPECT_TRUE(!other.has_value() || *other != *pub);
    EXPECT_EQ(signRecoverable(std::span(hash).first(31), secret.span()).error().message,
              "hash is required to be exactly 32 bytes");
}

}  // namespace
}  // namespace mistrova::crypto
