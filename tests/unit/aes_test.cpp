// AES-128 counter and CBC modes against NIST SP 800-38A.
#include "crypto/aes.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

using keytest::unhex;

// Compares the AES-128 calls as hex text against published vectors that share one key and one
// four-block, 64-byte plaintext. Counter mode is run in both directions through the same call, CBC
// only for decryption. Keys, IVs or ciphertexts of a wrong size must come back without a value.
const auto kKey = unhex("2b7e151628aed2a6abf7158809cf4f3c");
const auto kPlain = unhex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");

TEST(Aes128Ctr, NistVectorBothWays) {
    const auto iv = unhex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const std::string expected =
        "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff5ae4df3edbd5d35e5b4f09020db03eab"
        "1e031dda2fbe03d1792170a0f3009cee";
    auto cipher = aes128CtrXor(kKey, kPlain, iv);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(toHex(cipher->span()), expected);
    // Counter mode XORs the data with a key stream made from key and IV, so the same call with the
    // same IV undoes itself.
    auto plain = aes128CtrXor(kKey, cipher->span(), iv);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(toHex(plain->span()), toHex(kPlain));
}

// A partial last block and empty input keep the input length.
TEST(Aes128Ctr, LengthFollowsInput) {
    const auto iv = unhex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    // 20 bytes are one full 16-byte block and 4 bytes of the next, so the answer is the first 40
    // hex digits of the vector above, with no padding.
    auto partial = aes128CtrXor(kKey, std::span(kPlain).first(20), iv);
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(toHex(partial->span()), "874d6191b620e3261bef6864990db6ce9806f66b");
    auto empty = aes128CtrXor(kKey, {}, iv);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(Aes128Cbc, NistVectorDecrypt) {
    const auto iv = unhex("000102030405060708090a0b0c0d0e0f");
    const auto cipher = unhex(
        "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
        "3ff1caa1681fac09120eca307586e1a7");
    auto plain = aes128CbcDecrypt(kKey, cipher, iv);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(toHex(plain->span()), toHex(kPlain));
}

TEST(Aes128, RefusesBadSizes) {
    const auto iv = unhex("000102030405060708090a0b0c0d0e0f");
    EXPECT_FALSE(aes128CtrXor(std::span(kKey).first(15), kPlain, iv).has_value());
    EXPECT_FALSE(aes128CtrXor(kKey, kPlain, std::span(iv).first(12)).has_value());
    // CBC works on whole blocks, so 17 bytes are refused, while counter mode takes 20 above.
    EXPECT_FALSE(aes128CbcDecrypt(kKey, std::span(kPlain).first(17), iv).has_value());
}

}  // namespace
}  // namespace mistrova::crypto
