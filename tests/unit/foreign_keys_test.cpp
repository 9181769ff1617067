// Key files that reach the key folder from elsewhere (another program, a
// backup, the user's file manager) and signatures made elsewhere: what the
// key store lists and decrypts, and what the signature check accepts.
#include <cctype>
#include <filesystem>
#include <fstream>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/eth_key.h"
#include "accounts/keystore/key_codec.h"
#include "accounts/keystore/keystore.h"
#include "accounts/keystore/scrypt_cost.h"
#include "base/hex.h"
#include "crypto/keccak.h"
#include "ethchain/eth_chain.h"
#include "key_test_support.h"
#include "support/dev_keys.h"
#include "support/temp_dir.h"

namespace mistrova::accounts::keystore {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using keytest::unhex;
using testing::kDevAddress;
using testing::kDevAddress2;
using testing::kDevKey;

const auto kLight = kLightScryptCost;

KeyPtr devKey() {
    auto value = eth::secp256k1KeyFromBytes(unhex(kDevKey));
    return eth::NewKeyFromECDSA(std::move(*value));
}

class ForeignKeyFolder : public ::testing::Test {
protected:
    testing::TempDir tmp;
    std::atomic<std::int64_t> elapsedMs{0};
    std::unique_ptr<KeyStore> ks;

    std::string dir() const { return tmp.str() + "/eth"; }
    void SetUp() override {
        fs::create_directories(dir());
        ks = NewKeyStore(dir(), kLight.n, kLight.p, std::make_shared<eth::EthChainAdapter>(), [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(elapsedMs.load()));
        });
    }
    void advance() { elapsedMs += 2000; }
    void drop(const std::string& name) {
        std::ofstream(dir() + "/" + name) << *EncryptKey(*devKey(), "pw", kLight.n, kLight.p);
    }
    std::vector<std::string> listedPaths() {
        std::vector<std::string> out;
        for (const auto& a : ks->Accounts()) out.push_back(fs::path(a->GetUrl().Path).filename().string());
        return out;
    }
    bool signs() {
        auto account = ks->adapter().NewAccount(kDevAddress, URL{});
        return ks->SignHashWithPassphrase(*account, "pw", crypto::keccak256(std::string("x"))).has_value();
    }
};

// Every key file of the folder is listed whatever the order its name takes
// among files of the same address, and whatever else changed in the same
// rescan. Before, a file whose name sorted just before another file of its
// address was skipped as "already there", so a file renamed (or a backup put
// in place of the original) left the account missing until the next start.
TEST_F(ForeignKeyFolder, EveryFileOfAnAddressIsListedWhateverItsName) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // files present at the first scan
        std::vector<std::string> add;     // then, before the next scan
        std::vector<std::string> remove;
        std::vector<std::string> listed;  // in file-name order
    };
    const std::vector<Case> cases = {
        {"renamed to an earlier name", {"UTC--2"}, {"UTC--1"}, {"UTC--2"}, {"UTC--1"}},
        {"renamed to a later name", {"UTC--1"}, {"UTC--2"}, {"UTC--1"}, {"UTC--2"}},
        {"second copy with an earlier name", {"UTC--2"}, {"UTC--1"}, {}, {"UTC--1", "UTC--2"}},
        {"second copy with a later name", {"UTC--1"}, {"UTC--2"}, {}, {"UTC--1", "UTC--2"}},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir())) fs::remove(entry.path());
        advance();
        ASSERT_TRUE(listedPaths().empty()) << c.what;
        for (const auto& name : c.before) drop(name);
        advance();
        ASSERT_EQ(listedPaths(), c.before) << c.what;
        for (const auto& name : c.add) drop(name);
        for (const auto& name : c.remove) fs::remove(dir() + "/" + name);
        advance();
        EXPECT_EQ(listedPaths(), c.listed) << c.what;
        EXPECT_EQ(ks->HasAddress(kDevAddress), true) << c.what;
        // One file: the account signs; two: the address is ambiguous, as it is for two files found at once.
        EXPECT_EQ(signs(), c.listed.size() == 1) << c.what;
        // A later rescan with nothing new keeps the same list.
        advance();
        EXPECT_EQ(listedPaths(), c.listed) << c.what;
    }
}

// Signatures made by a standard Ethereum library (ethers 6: SigningKey.sign
// of Keccak-256 of the text's bytes, written r || s || recovery id), kept as
// literals so that the check is never graded by the signer it shares code
// with. Signed by the first dev key unless named otherwise.
const std::string kHello =
    "73eebf81a611136662d65778960c853fdcaf6eca86793ed9cabc30f2195937af"
    "78a07e601627da5b4cc80c0ab35f6894da19b4a01759d90c101d9c9dd1c6745d00";
const std::string kHelloBySecondKey =
    "f89f6ef35202d9275142d9b7108460e5476aa06cb830f3aaef018ba99142cb6c"
    "07dc319c829f3c386479b29967148acf43bfcf3834bd6cb17f83b5ce250a4b4c00";
const std::string kANulB =  // the three bytes 61 00 62
    "f52743eecfe2a60eea38f002ff27bf73dd9b6a0794f0809b579b85aa98760c1d"
    "1ddb6c9735fee964cb55ffd84b1b9c698e1f6bfd358cd9bab06540715a0c9ca701";
const std::string kMegabyteOfX =  // 1 << 20 times 'x'
    "41d839147a8b017c5f81a50df1fe85322bfbf4aaaa7402400ee5a7f661523a4f"
    "5b87d063dbcd8392729cf2e424a6245b56afc347cea1e40b17d980b11b3bda1f00";
const std::string kHexLookingText =  // the six characters 0x1234
    "c08cff1fa409f6bfc2eb6098d0f77c4c771d4e12f9768c6d7e319d5d669e4151"
    "776c1e8c9ff0fa0d6539ed4f81b76e6d5d03c5ab0d3eb5393d6a36cbaebbb46000";
const std::string kTwoBytes1234 =  // the two bytes 12 34
    "ae76f7962dd09ea8959a2c59b7205f0e26d328b9170a49e9c357d71fd3597c38"
    "4151b6a1535c0e87c9c71badbfe7968911b1886dca4df5fd91ade95b4561c81d00";

int verifyCode(const std::string& address, const std::string& text, const std::string& signature) {
    const nlohmann::json request{{"Address", address}, {"Info", text}, {"Sign", signature}};
    const auto answer = nlohmann::json::parse(EthChain().SignatureVerify(request.dump()), nullptr, false);
    return answer.is_object() && answer.contains("Code") ? answer["Code"].get<int>() : -1;
}

// s replaced by n - s: the mirror signature, which needs the other recovery id.
std::string mirrored(const std::string& signature, bool flipRecoveryId) {
    const std::string n = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
    auto s = unhex(signature.substr(64, 64));
    auto order = unhex(n);
    int borrow = 0;
    for (int i = 31; i >= 0; --i) {
        const int d = order[i] - s[i] - borrow;
        borrow = d < 0;
        s[i] = static_cast<std::uint8_t>(d + (borrow ? 256 : 0));
    }
    std::string v = signature.substr(128);
    if (flipRecoveryId) v = v == "00" ? "01" : "00";
    return signature.substr(0, 64) + toHex(s) + v;
}

// A signature handed in from outside is answered "valid" (code 0) only
// when it is the address's signature of exactly that text; everything else
// answers code 1 and nothing crashes.
TEST(ForeignSignatures, OnlyTheAddresssOwnSignatureOfTheTextIsValid) {
    const std::string text = "hello";
    const std::string good = kHello;
    const std::string rs = good.substr(0, 128);
    const std::string flippedV = rs + (good.substr(128) == "00" ? "01" : "00");
    const std::string n = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
    struct Case { const char* what; std::string address, text, signature; int code; };
    const std::vector<Case> cases = {
        {"own signature", kDevAddress, text, good, 0},
        {"own signature in capitals", kDevAddress, text, [&] { std::string u = good; for (char& c : u) c = static_cast<char>(std::toupper(c)); return u; }(), 0},
        {"another text", kDevAddress, "hellO", good, 1},
        {"another address", kDevAddress2, text, good, 1},
        {"another key's signature", kDevAddress, text, kHelloBySecondKey, 1},
        {"other recovery id", kDevAddress, text, flippedV, 1},
        {"recovery id 2", kDevAddress, text, rs + "02", 1},
        {"recovery id 3", kDevAddress, text, rs + "03", 1},
        {"recovery id 27", kDevAddress, text, rs + "1b", 1},
        {"recovery id 35", kDevAddress, text, rs + "23", 1},
        {"high s, same recovery id", kDevAddress, text, mirrored(good, false), 1},
        // The mirror with its own recovery id is still this key's signature
        // of this text (other tools accept it too); who signed is what counts.
        {"high s, its recovery id", kDevAddress, text, mirrored(good, true), 0},
        {"r zero", kDevAddress, text, std::string(64, '0') + good.substr(64), 1},
        {"s zero", kDevAddress, text, good.substr(0, 64) + std::string(64, '0') + good.substr(128), 1},
        {"r the group order", kDevAddress, text, n + good.substr(64), 1},
        {"s the group order", kDevAddress, text, good.substr(0, 64) + n + good.substr(128), 1},
        {"all ones", kDevAddress, text, std::string(130, 'f'), 1},
        {"all zeros", kDevAddress, text, std::string(130, '0'), 1},
        {"64 bytes", kDevAddress, text, rs, 1},
        {"66 bytes", kDevAddress, text, good + "00", 1},
        {"empty", kDevAddress, text, "", 1},
        {"0x in front", kDevAddress, text, "0x" + good, 1},
        {"not hex", kDevAddress, text, "zz" + good.substr(2), 1},
        {"odd length", kDevAddress, text, good.substr(1), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(verifyCode(c.address, c.text, c.signature), c.code) << c.what;
}

// The text is hashed whole: bytes after a NUL count, a megabyte is signed
// like a word, and a text that looks like hex is signed as its characters.
TEST(ForeignSignatures, TheWholeTextIsSignedAsItsBytes) {
    const std::string withNul("a\0b", 3);
    const std::string big(1 << 20, 'x');
    struct Case { std::string signature, checkedText; int code; };
    const std::vector<Case> cases = {
        {kANulB, withNul, 0},
        {kANulB, "a", 1},
        {kMegabyteOfX, big, 0},
        {kMegabyteOfX, big.substr(1), 1},
        {kHexLookingText, "0x1234", 0},
        {kTwoBytes1234, "0x1234", 1},  // six characters, not the two bytes 12 34
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verifyCode(kDevAddress, c.checkedText, c.signature), c.code) << c.checkedText.size();
    }
}

}  // namespace
}  // namespace mistrova::accounts::keystore
