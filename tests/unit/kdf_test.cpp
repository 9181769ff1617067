// scrypt and PBKDF2 against RFC 7914, the published key files and
// libsodium, and the ceilings that keep a hostile key file from taking the
// machine's memory or time.
#include "crypto/kdf.h"

#include <sodium.h>

#include <array>
#include <random>

#include "crypto/keccak.h"
#include "crypto/random.h"
#include "crypto/romix.h"
#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::bytesOf;

// Every ROMix kernel this processor runs, each against the same references:
// a fault in one kernel's layout or rotation cannot hide behind another.
std::string kernelLabel(RomixKernel kernel) { return std::string(romixKernelName(kernel)); }

TEST(Scrypt, Rfc7914VectorsOnEveryKernel) {
    // RFC 7914 section 12. Its fourth vector (N = 2^20, r = 8) needs 1 GiB
    // for the table alone and is refused by the memory ceiling below.
    struct Case { const char* password; const char* salt; std::uint64_t n, r, p; const char* hex; };
    const Case cases[] = {
        {"", "", 16, 1, 1,
         "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442fcd0069ded0948f8326a753a0fc81f17"
         "e8d3e0fb2e0d3628cf35e20c38d18906"},
        {"password", "NaCl", 1024, 8, 16,
         "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b3731622eaf30d92e22a3886ff109279d9830da"
         "c727afb94a83ee6d8360cbdfa2cc0640"},
        {"pleaseletmein", "SodiumChloride", 16384, 8, 1,
         "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2d5432955613f0fcf62d49705242a9af9"
         "e61e85dc0d651e40dfcf017b45575887"},
    };
    for (RomixKernel kernel : availableRomixKernels()) {
        for (const Case& c : cases) {
            auto key = scryptWithKernel(kernel, bytesOf(c.password), bytesOf(c.salt), c.n, c.r, c.p, 64);
            ASSERT_TRUE(key.has_value()) << key.error().message;
            EXPECT_EQ(toHex(key->span()), c.hex) << kernelLabel(kernel) << " N=" << c.n;
        }
    }
    // And through the entry point the program calls.
    auto key = scrypt({}, {}, 16, 1, 1, 64);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(toHex(key->span()), cases[0].hex);
}

// The published key file's shape, r = 1 and p = 8 at N = 2^18, on every
// kernel: with r = 1 a block is one 128-byte unit, and N = 2^18 takes the
// index through eighteen bits, which the random table below never reaches.
// One pass (p = 1) shows both; the published file itself is derived at its
// full cost once, through the program's reader (KeyFile.PublishedVersion3Vectors).
TEST(Scrypt, PublishedKeyFileShapeOnEveryKernel) {
    const auto vectors = keytest::fixture("web3-secret-storage-v3.json");
    const auto& params = vectors["scrypt"]["crypto"]["kdfparams"];
    ASSERT_EQ(params["n"], 262144);
    ASSERT_EQ(params["r"], 1);
    const auto salt = keytest::unhex(params["salt"].get<std::string>());
    const std::string password = vectors["password"].get<std::string>();
    std::array<std::uint8_t, 32> expected{};
    ensureSodium();
    ASSERT_EQ(crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(password.data()),
                                                    password.size(), salt.data(), salt.size(), 262144, 1, 1,
                                                    expected.data(), expected.size()),
              0);
    for (RomixKernel kernel : availableRomixKernels()) {
        auto key = scryptWithKernel(kernel, bytesOf(password), salt, 262144, 1, 1, 32);
        ASSERT_TRUE(key.has_value()) << key.error().message;
        EXPECT_EQ(toHex(key->span()), toHex(expected)) << kernelLabel(kernel);
    }
}

// libsodium stays the reference: a table of pseudo-random passwords, salts
// and costs (a fixed seed, so a failure repeats), every kernel against it.
TEST(Scrypt, EqualsLibsodiumOnRandomInputsOnEveryKernel) {
    std::mt19937_64 rng(0x5c7e1d);
    auto pick = [&](std::uint64_t lo, std::uint64_t hi) { return lo + rng() % (hi - lo + 1); };
    auto randomBytes = [&](std::size_t size) {
        // Never a null data(), even when empty: libsodium declares its pointers non-null.
        std::vector<std::uint8_t> out;
        out.reserve(size + 1);
        out.resize(size);
        for (auto& b : out) b = static_cast<std::uint8_t>(rng());
        return out;
    };
    ensureSodium();
    for (int i = 0; i < 16; ++i) {
        const auto password = randomBytes(pick(0, 80));
        const auto salt = randomBytes(pick(0, 64));
        const std::uint64_t n = std::uint64_t{1} << pick(1, 12);
        const std::uint64_t r = pick(1, 9);
        const std::uint64_t p = pick(1, 3);
        const std::uint64_t dklen = pick(32, 160);
        std::vector<std::uint8_t> expected(dklen);
        ASSERT_EQ(crypto_pwhash_scryptsalsa208sha256_ll(password.data(), password.size(), salt.data(), salt.size(), n,
                                                        static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(p),
                                                        expected.data(), expected.size()),
                  0);
        for (RomixKernel kernel : availableRomixKernels()) {
            auto key = scryptWithKernel(kernel, password, salt, n, r, p, dklen);
            ASSERT_TRUE(key.has_value()) << key.error().message;
            EXPECT_EQ(toHex(key->span()), toHex(expected))
                << kernelLabel(kernel) << " case " << i << ": N=" << n << " r=" << r << " p=" << p;
        }
    }
}

// The cost the program writes, once, through the entry point it calls:
// the 256 MiB table only this size exercises (and 2 MiB pages) against libsodium.
TEST(Scrypt, EqualsLibsodiumAtTheWrittenCost) {
    const auto password = bytesOf("correct horse battery staple");
    std::array<std::uint8_t, 32> salt{};
    for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i * 37 + 1);
    std::array<std::uint8_t, 32> expected{};
    ensureSodium();
    ASSERT_EQ(crypto_pwhash_scryptsalsa208sha256_ll(password.data(), password.size(), salt.data(), salt.size(),
                                                    262144, 8, 1, expected.data(), expected.size()),
              0);
    auto key = scrypt(password, salt, 262144, 8, 1, 32);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex(key->span()), toHex(expected));
}

TEST(Pbkdf2HmacSha256, Rfc7914Vector) {
    // RFC 7914 section 11, first vector.
    auto key = pbkdf2HmacSha256(bytesOf("passwd"), bytesOf("salt"), 1, 64);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    EXPECT_EQ(toHex(key->span()),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef31"
              "7c71b845b1e30bd509112041d3a19783");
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
