// scrypt and PBKDF2 against RFC 7914, and the ceilings that keep a hostile
// key file from taking the machine's memory or time.
#include "crypto/kdf.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::bytesOf;

TEST(Scrypt, Rfc7914Vector) {
    // RFC 7914 section 12, third vector (r = 8, p = 16).
    auto key = scrypt(bytesOf("password"), bytesOf("NaCl"), 1024, 8, 16, 64);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex(key->span()),
              "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b3731622eaf30d92e22a3886ff109279d9830da"
              "c727afb94a83ee6d8360cbdfa2cc0640");
}

TEST(Pbkdf2HmacSha256, Rfc7914Vector) {
    // RFC 7914 section 11, first vector.
    auto key = pbkdf2HmacSha256(bytesOf("passwd"), bytesOf("salt"), 1, 64);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex(key->span()),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef31"
              "7c71b845b1e30bd509112041d3a19783");
}

TEST(Scrypt, EmptyPasswordAndSaltAreAllowed) {
    auto key = scrypt({}, {}, 16, 1, 1, 64);
    ASSERT_TRUE(key.has_value());
    // RFC 7914 section 12, first vector.
    EXPECT_EQ(toHex(key->span()),
              "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442fcd0069ded0948f8326a753a0fc81f17"
              "e8d3e0fb2e0d3628cf35e20c38d18906");
}

// Each refusal happens in the parameter check, before anything is allocated;
// N = 2^40 would otherwise ask for 128 TiB.
TEST(Scrypt, RefusesHostileParameters) {
    struct Case { std::uint64_t n, r, p, dklen; const char* error; };
    const Case cases[] = {
        {std::uint64_t{1} << 40, 8, 1, 32, "scrypt: parameters need more than 1024 MiB of memory"},
        {std::uint64_t{1} << 21, 8, 1, 32, "scrypt: parameters need more than 1024 MiB of memory"},
        {1024, 8, std::uint64_t{1} << 21, 32, "scrypt: parameters need more than 1024 MiB of memory"},
        // Table and blocks together: each alone fits, both need 2.25 GiB.
        {8, std::uint64_t{1} << 20, 8, 32, "scrypt: parameters need more than 1024 MiB of memory"},
        {std::uint64_t{1} << 19, 8, std::uint64_t{1} << 19, 32,
         "scrypt: parameters need more than 1024 MiB of memory"},
        {std::uint64_t{1} << 18, 8, 64, 32, "scrypt: parameters exceed the work limit"},
        {1000, 8, 1, 32, "scrypt: N must be > 1 and a power of 2"},
        {1, 8, 1, 32, "scrypt: N must be > 1 and a power of 2"},
        {0, 8, 1, 32, "scrypt: N must be > 1 and a power of 2"},
        {1024, 0, 1, 32, "scrypt: r and p must be positive"},
        {1024, 8, 1, 16, "derived key length 16 is below 32"},
        {1024, 8, 1, 1u << 20, "derived key length 1048576 exceeds 1024"},
    };
    for (const Case& c : cases) {
        auto key = scrypt(bytesOf("pw"), bytesOf("salt"), c.n, c.r, c.p, c.dklen);
        ASSERT_FALSE(key.has_value()) << c.n << " " << c.r << " " << c.p;
        EXPECT_EQ(key.error().message, c.error);
    }
}

// The ceiling counts all the memory held at once: a 1 GiB table leaves no
// room for the blocks, half of it does.
TEST(Scrypt, CeilingCountsTableAndBlocksTogether) {
    EXPECT_FALSE(checkScryptParams(std::uint64_t{1} << 20, 8, 1, 32).has_value());
    EXPECT_TRUE(checkScryptParams(std::uint64_t{1} << 19, 8, 1, 32).has_value());
    EXPECT_TRUE(checkScryptParams(std::uint64_t{1} << 18, 8, 1, 32).has_value());  // the cost we write
    EXPECT_TRUE(checkScryptParams(std::uint64_t{1} << 18, 1, 8, 32).has_value());  // the published r = 1, p = 8
}

TEST(Pbkdf2HmacSha256, RefusesHostileCounts) {
    auto tooMany = pbkdf2HmacSha256(bytesOf("pw"), bytesOf("salt"), kMaxPbkdf2Iterations + 1, 32);
    ASSERT_FALSE(tooMany.has_value());
    EXPECT_EQ(tooMany.error().message, "pbkdf2: iteration count 10000001 exceeds 10000000");
    // The work is the count times the 32-byte blocks of output.
    EXPECT_TRUE(checkPbkdf2Params(kMaxPbkdf2Iterations, 32).has_value());
    EXPECT_TRUE(checkPbkdf2Params(kMaxPbkdf2Iterations / 32, 1024).has_value());
    auto wide = checkPbkdf2Params(kMaxPbkdf2Iterations / 32 + 1, 1024);
    ASSERT_FALSE(wide.has_value());
    EXPECT_EQ(wide.error().message, "pbkdf2: iteration count 312501 exceeds 312500");
    EXPECT_FALSE(checkPbkdf2Params(kMaxPbkdf2Iterations, 33).has_value());
    auto zero = pbkdf2HmacSha256(bytesOf("pw"), bytesOf("salt"), 0, 32);
    EXPECT_FALSE(zero.has_value());
    auto shortKey = pbkdf2HmacSha256(bytesOf("pw"), bytesOf("salt"), 1, 31);
    ASSERT_FALSE(shortKey.has_value());
    EXPECT_EQ(shortKey.error().message, "derived key length 31 is below 32");
}

}  // namespace
}  // namespace mistrova::crypto
