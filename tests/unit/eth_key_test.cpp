// The Ethereum-family key, account and adapter.
#include "accounts/eth/eth_key.h"

#include "accounts/eth/eth_account.h"
#include "accounts/eth/eth_chain_adapter.h"
#include "crypto/keccak.h"
#include "crypto/random.h"
#include "key_test_support.h"
#include "support/dev_keys.h"

namespace mistrova::accounts::eth {
namespace {

using keytest::unhex;

using testing::kDevKey;
using testing::kDevAddress;
using testing::kDevKey2;
using testing::kDevAddress2;

// Gives each caller its own key object under a new random id, so one test can wipe its key without
// touching another's. The address and secret are the same in every call.
KeyPtr devKey() {
    auto value = EthChainAdapter().BytesToPrivateKey(unhex(kDevKey));
    EXPECT_TRUE(value.has_value());
    return EthChainAdapter().InitKey(crypto::newRandomUuid(), std::move(*value));
}

TEST(EthAccount, LenientAddressText) {
    const EthChainAdapter adapter;
    // Three digits are read as 0x0abc: two bytes set at the right end of the twenty, with zeros
    // before them. GetAddress then writes the result in EIP-55 case, hence "aBc".
    auto abc = adapter.NewAccount("0xABC", URL{"keystore", "/k/x"});
    EXPECT_EQ(abc->GetAddress(), "0x0000000000000000000000000000000000000aBc");
    EXPECT_EQ(abc->GetUrl(), (URL{"keystore", "/k/x"}));
    EXPECT_FALSE(abc->AddressIsNull());
    EXPECT_TRUE(adapter.NewAccount("", URL{})->AddressIsNull());
    EXPECT_TRUE(adapter.NewNullAccount()->AddressIsNull());
    // Stops at the first bad pair; keeps the right-most 20 bytes of long input.
    EXPECT_EQ(adapter.NewAccount("12zz34", URL{})->GetAddress(), "0x0000000000000000000000000000000000000012");
    // This is 21 bytes: the leading 0x11 falls off and the twenty 0xff bytes stay.
    EXPECT_EQ(adapter.NewAccount("0x11" + std::string(40, 'f'), URL{})->GetAddress(),
              "0xFFfFfFffFFfffFFfFFfFFFFFffFFFffffFfFFFfF");
    // Cmp is by the EIP-55 text, whatever case the account was made from.
    EXPECT_TRUE(adapter.NewAccount("f39fd6e51aad88f6f4ce6ab8827279cfffb92266", URL{})
                    ->Cmp(*adapter.NewAccount(kDevAddress, URL{"keystore", "/other"})));
}

TEST(EthKey, AddressIsAndSigning) {
    KeyPtr key = devKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetStringAddress(), kDevAddress);
    // Is compares addresses, not texts: checksum case, lower case, a missing prefix and an
    // upper-case "0X" all name the same account.
    for (const std::string& text : {std::string(kDevAddress), std::string("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266"),
                                   std::string("f39fd6e51aad88f6f4ce6ab8827279cfffb92266"),
                                   std::string("0XF39FD6E51AAD88F6F4CE6AB8827279CFFFB92266")}) {
        EXPECT_TRUE(key->Is(text)) << text;
    }
    EXPECT_FALSE(key->Is(kDevAddress2));

    const auto hash = crypto::keccak256(std::string_view("x"));
    auto sig = key->SignHash(hash);
    ASSERT_TRUE(sig.has_value());
    EXPECT_EQ(sig->size(), 65u);
    // The 65th byte is the recovery id as 0 or 1, not the older 27 or 28.
    EXPECT_LE(sig->back(), 1);
    // A 20-byte slice of a good hash is refused, so a short hash is neither padded nor signed.
    EXPECT_EQ(key->SignHash(std::span(hash).first(20)).error().message, "hash is required to be exactly 32 bytes");
    EXPECT_EQ(key->SignMessage(keytest::bytesOf("m")).error().message, "not support");
}

// After the wipe GetByte still returns 32 bytes, now all zero, while the address remains. It can't
// be worked out again from the secret at that point, because zero is not a valid private key.
TEST(EthKey, ZeroKeyWipesOnlyTheSecret) {
    KeyPtr key = devKey();
    key->ZeroKey();
    const SecureBytes bytes = key->GetByte();
    EXPECT_EQ(bytes.size(), 32u);
    EXPECT_TRUE(keytest::allZero(bytes.span()));
    EXPECT_EQ(key->GetStringAddress(), kDevAddress);
}

TEST(EthKey, PlainJsonRoundTrip) {
    KeyPtr key = devKey();
    auto json = key->MarshalJSON();
    ASSERT_TRUE(json.has_value());
    // The whole text is compared, so field order counts as well as content. The address is lower
    // case without "0x", unlike the text GetStringAddress returns.
    EXPECT_EQ(json->str(), "{\"address\":\"f39fd6e51aad88f6f4ce6ab8827279cfffb92266\",\"privatekey\":\"" + std::string(kDevKey) +
                               "\",\"id\":\"" + key->GetID() + "\",\"version\":3}");
    EthKey back;
    ASSERT_TRUE(back.UnmarshalJSON(json->str()).has_value());
    EXPECT_EQ(back.GetID(), key->GetID());
    EXPECT_EQ(back.GetStringAddress(), kDevAddress);
    EXPECT_EQ(toHex(back.GetByte().span()), kDevKey);
}

// Each case is sound up to the field it damages, which shows the order of the checks: id, address,
// then key. U+0078 is the "x" of the "0x" prefix. Cutting two digits from the key leaves 31 bytes,
// and 64 zeros have the right length but the value zero.
TEST(EthKey, UnmarshalErrors) {
    const std::string id = "\"id\":\"3198bc9c-6672-5ab3-d995-4942343ae5b6\"";
    struct Case { std::string json; const char* error; };
    const Case cases[] = {
        {"{\"id\":\"nope\"}", "invalid UUID length: 4"},
        {"{" + id + ",\"address\":\"0xf39f\",\"privatekey\":\"" + kDevKey + "\"}", "encoding/hex: invalid byte: U+0078"},
        {"{" + id + ",\"address\":\"f39f\",\"privatekey\":\"" + std::string(kDevKey).substr(2) + "\"}", "invalid length, need 256 bits"},
        {"{" + id + ",\"address\":\"f39f\",\"privatekey\":\"" + std::string(64, '0') + "\"}",
         "invalid private key, zero or negative"},
    };
    for (const Case& c : cases) {
        EthKey key;
        auto ok = key.UnmarshalJSON(c.json);
        ASSERT_FALSE(ok.has_value()) << c.json;
        EXPECT_EQ(ok.error().message, c.error);
    }
}

TEST(EthChainAdapter, BytesToPrivateKeyAndKinds) {
    const EthChainAdapter adapter;
    EXPECT_EQ(adapter.BytesToPrivateKey(unhex("0102")).error().message, "invalid length, need 256 bits");
    // A key of another family gives a null pointer, not an error value, so callers have to test
    // the result.
    EXPECT_EQ(adapter.InitKey(crypto::newRandomUuid(), Ed25519PrivateKey{SecureBytes(64)}), nullptr);
    // A new key is the random source's 32 bytes taken as the private key:
    // a source that answers the development key makes the development account.
    struct FixedSource : crypto::RandomSource {
        // Repeats the key bytes for as long as the request is, so a 32-byte request receives
        // exactly the development key.
        void fill(std::span<std::uint8_t> out) override {
            const auto key = unhex(kDevKey);
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = key[i % key.size()];
        }
    } fixed;
    auto fromFixed = adapter.NewKey(fixed);
    ASSERT_TRUE(fromFixed.has_value());
    EXPECT_EQ((*fromFixed)->GetStringAddress(), kDevAddress);
    auto fresh = adapter.NewKey(crypto::systemRandom());
    ASSERT_TRUE(fresh.has_value());
    // In the 8-4-4-4-12 layout of a UUID, index 14 (8+1+4+1) is the version digit, and 4 means a
    // random UUID.
    EXPECT_EQ((*fresh)->GetID()[14], '4');
}

}  // namespace
}  // namespace mistrova::accounts::eth
