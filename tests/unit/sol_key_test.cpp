// The Solana key, account and adapter, with their diagnostic lines.
#include "accounts/sol/sol_key.h"

#include "accounts/sol/sol_account.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "crypto/base58.h"
#include "crypto/ed25519.h"
#include "key_test_support.h"

namespace mistrova::accounts::sol {
namespace {

using keytest::CapturedDiagnostics;
using keytest::unhex;

// RFC 8032 test 1 as a 64-byte key.
const std::string kSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
// The public half that belongs to kSeed. Joined as kSeed + kPublic they form the 64-byte key; in
// hex, two characters are one byte, so substr(2) in the tests drops exactly one byte.
const std::string kPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

std::string keyBase58() { return crypto::base58Encode(unhex(kSeed + kPublic)); }
std::string addressBase58() { return crypto::base58Encode(unhex(kPublic)); }

TEST(SolKey, FromBase58SignsPureEd25519) {
    auto key = NewKeyFromBase58(keyBase58());
    ASSERT_TRUE(key.has_value()) << key.error().message;
    CapturedDiagnostics diag;
    EXPECT_EQ((*key)->GetStringAddress(), addressBase58());
    EXPECT_EQ(diag.lines, std::vector<std::string>{"sol GetStringAddress:" + addressBase58()});
    // The RFC vector signs the empty message. Ed25519 signatures are deterministic, so the full 64
    // bytes can be compared.
    auto sig = (*key)->SignMessage({});
    ASSERT_TRUE(sig.has_value());
    EXPECT_EQ(toHex(*sig),
              "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46b"
              "d25bf5f0595bbe24655141438e7a100b");
    // Signing a ready-made hash is refused even at the usual 32 bytes; callers have to use
    // SignMessage.
    EXPECT_EQ((*key)->SignHash(std::vector<std::uint8_t>(32)).error().message, "not support");
}

// Text that is no valid address gives false, not an error. The refused inputs are 32 bytes of
// another value, four characters that base58 leaves out, and an address one byte short (31).
TEST(SolKey, IsComparesDecodedAddress) {
    auto key = NewKeyFromBase58(keyBase58());
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE((*key)->Is(addressBase58()));
    EXPECT_FALSE((*key)->Is(crypto::base58Encode(unhex(kSeed))));
    EXPECT_FALSE((*key)->Is("0OIl"));
    EXPECT_FALSE((*key)->Is(crypto::base58Encode(unhex(kPublic.substr(2)))));
}

TEST(SolKey, FromBase58Errors) {
    struct Case { std::string text; std::string error; };
    // The size is checked on the decoded bytes: 32 for a lone seed, 32 + 31 = 63 for a shortened
    // key. The last row has the full 64 bytes but a public half that is no curve point, so it gets
    // past the size check and fails on the curve.
    const Case cases[] = {
        {"", "zero length string"},
        {"abc0", "invalid base58 digit ('0')"},
        {crypto::base58Encode(unhex(kSeed)), "invalid private key size, expected 64, got 32"},
        {crypto::base58Encode(unhex(kSeed + kPublic.substr(2))), "invalid private key size, expected 64, got 63"},
        {crypto::base58Encode(unhex(kSeed + "02" + std::string(62, '0'))),
         "the corresponding public key is NOT on the ed25519 curve"},
    };
    for (const Case& c : cases) {
        auto key = NewKeyFromBase58(c.text);
        ASSERT_FALSE(key.has_value()) << c.text;
        EXPECT_EQ(key.error().message, c.error);
    }
}

TEST(SolKey, ZeroKeyKeepsAddress) {
    auto key = NewKeyFromBase58(keyBase58());
    ASSERT_TRUE(key.has_value());
    (*key)->ZeroKey();
    // Wiping overwrites the bytes but keeps the length at 64, so an empty result cannot be used as
    // the sign of a wiped key. The address stays readable afterwards.
    const SecureBytes bytes = (*key)->GetByte();
    EXPECT_EQ(bytes.size(), 64u);
    EXPECT_TRUE(keytest::allZero(bytes.span()));
    EXPECT_EQ(dynamic_cast<SolKey&>(**key).GetAddress(), addressBase58());
}

TEST(SolKey, PlainJsonRoundTripAndMismatch) {
    auto key = NewKeyFromBase58(keyBase58());
    ASSERT_TRUE(key.has_value());
    auto json = (*key)->MarshalJSON();
    ASSERT_TRUE(json.has_value());
    SolKey back;
    ASSERT_TRUE(back.UnmarshalJSON(json->str()).has_value());
    EXPECT_EQ(back.GetID(), (*key)->GetID());
    EXPECT_EQ(back.GetAddress(), addressBase58());
    EXPECT_EQ(toHex(back.GetByte().span()), kSeed + kPublic);

    // An address that is not the key's own leaves the key empty, with a line and no error.
    const std::string other = crypto::base58Encode(unhex(std::string(62, '0') + "03"));
    // Only the address is changed, so the key in the JSON is still good and the mismatch is the
    // sole reason to drop it.
    nlohmann::json j = nlohmann::json::parse(json->str());
    j["address"] = other;
    CapturedDiagnostics diag;
    SolKey mismatched;
    // Success here does not mean a key was loaded: a caller has to check that GetByte() is not
    // empty. The diagnostic line gives the address from the JSON first, then the one derived from
    // the key.
    EXPECT_TRUE(mismatched.UnmarshalJSON(j.dump()).has_value());
    EXPECT_TRUE(mismatched.GetByte().empty());
    EXPECT_EQ(diag.lines, std::vector<std::string>{"address :" + other + " != " + addressBase58()});
}

TEST(SolAccount, NotBase58IsNull) {
    CapturedDiagnostics diag;
    auto account = SolChainAdapter().NewAccount("not-base58!", URL{"keystore", "/k/x"});
    // Bad text still yields an account object, never a null pointer. Its address is null and the
    // given URL is dropped too, so AddressIsNull() is the check to make.
    EXPECT_TRUE(account->AddressIsNull());
    EXPECT_EQ(account->GetUrl(), URL{});
    EXPECT_EQ(diag.lines, std::vector<std::string>{"init solaccount error:invalid base58 digit ('-')"});
    auto good = SolChainAdapter().NewAccount(addressBase58(), URL{"keystore", "/k/y"});
    EXPECT_EQ(good->GetAddress(), addressBase58());
    // The two accounts have different URLs, which shows that Cmp goes by the address.
    EXPECT_TRUE(good->Cmp(*SolChainAdapter().NewAccount(addressBase58(), URL{})));
}

TEST(SolChainAdapter, KeysAndKinds) {
    const SolChainAdapter adapter;
    auto fresh = adapter.NewKey(crypto::systemRandom());
    ASSERT_TRUE(fresh.has_value());
    EXPECT_TRUE(validatePrivateKey((*fresh)->GetByte().span()).has_value());
    // Decrypted material that is not a valid 64-byte key is refused.
    EXPECT_EQ(adapter.BytesToPrivateKey(unhex(kSeed)).error().message,
              "invalid private key size, expected 64, got 32");
    CapturedDiagnostics diag;
    // A key of the other curve gives a null pointer, not an error value, so callers must test for
    // it. The reason appears only in the diagnostics, where the key type comes before the general
    // line.
    EXPECT_EQ(adapter.InitKey(crypto::newRandomUuid(), Secp256k1PrivateKey{}), nullptr);
    EXPECT_EQ(diag.lines, (std::vector<std::string>{"key type:secp256k1", "InitKey error"}));
}

}  // namespace
}  // namespace mistrova::accounts::sol
