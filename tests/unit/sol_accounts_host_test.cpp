// Solana accounts as the pages use them: created, listed, named, imported,
// exported and re-encrypted through the bridge host on a fresh home, with
// keys checked against a standard Solana library (@solana/web3.js).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/hex.h"
#include "crypto/base58.h"
#include "solchain/tx/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// exported() falls back to this password, so a test that encrypts under another one has to pass
// its own.
constexpr const char* kPassword = "pass-1234";


// A key pair made by the standard library: {"secretKey", "publicKey"}.
json libraryKeypair() { return runPeerScript("solana-web3.mjs", {{"op", "generate"}}); }
// Derives the address outside the program under test, so a match does not rest on the program's
// own key code. The .at() throws if the script's answer has no publicKey.
std::string libraryPublicKeyOf(const std::string& secretKey) {
    return runPeerScript("solana-web3.mjs", {{"op", "publicKeyOf"}, {"secretKey", secretKey}}).at("publicKey");
}

class SolAccounts : public ::testing::Test {
protected:
    // Must stay declared before host: members are built in this order, so the folder exists when
    // the host starts, and they are destroyed in reverse, so the host is gone before its folder.
    TempDir home;
    BridgeProcess host{home.str()};

    // The expected texts below, such as "Failed:", are the English ones, and the account calls
    // work on the chosen network. ASSERT is used so that no test body runs on a host that refused
    // either setting.
    void SetUp() override {
        ASSERT_EQ(call("doConfig", {json{{"language", "en"}}.dump()}).code, 0);
        ASSERT_EQ(call("doChangeNet", {"Solana"}).code, 0);
    }

    fs::path keyDir() const { return home.path() / ".mistrova" / "account" / "sol"; }
    fs::path exportDir() const { return home.path() / ".mistrova" / "export"; }
    // A missing folder, or a plain file in its place, counts as no key files, because
    // directory_iterator would throw on it. The order of entries is unspecified, so keyFiles()[0]
    // is only meaningful when a single file is there.
    std::vector<fs::path> keyFiles() const {
        std::vector<fs::path> files;
        if (!fs::is_directory(keyDir())) return files;
        for (const auto& entry : fs::directory_iterator(keyDir())) files.push_back(entry.path());
        return files;
    }
    Envelope call(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host.callTexts(name, args));
    }
    // With no accounts the host answers empty text, which is not valid JSON, so it is turned into
    // an empty array here and callers can check size() in both cases.
    json accounts() {
        const std::string text = host.callTexts("doGetAccounts", {}).text();
        if (text.empty()) return json::array();
        return json::parse(text).at("accounts");
    }
    // The answer only reports success; the secret itself is read from the file named after the
    // address in the export folder.
    std::string exported(const std::string& address, const std::string& pass = kPassword) {
        Envelope answer = call("doExportAccount", {address, pass});
        EXPECT_EQ(answer.code, 0) << answer.msg;
        return readFile(exportDir() / address);
    }
};

TEST_F(SolAccounts, NoAccountIsTheEmptyText) {
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    EXPECT_EQ(host.callTexts("doGetAccountName", {"7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU"}).text(), "");
}

TEST_F(SolAccounts, NewAccountIsListedAndItsExportOpensInTheStandardLibrary) {
    ASSERT_EQ(call("doNewAccount", {kPassword, "alice"}).code, 0);
    const std::string text = host.callTexts("doGetAccounts", {}).text();
    // Compared as raw text because parsing would lose the order of the fields: nlohmann::json
    // sorts object keys, which would put "address" before "type".
    EXPECT_TRUE(text.starts_with(R"({"accounts":[{"type":"sol","address":")")) << text;
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u);
    const std::string address = rows[0].at("address");
    EXPECT_EQ(rows[0].at("name"), "alice");
    EXPECT_EQ(host.callTexts("doGetAccountName", {address}).text(), "alice");
    ASSERT_EQ(keyFiles().size(), 1u);
    // Readable and writable by the owner alone; the exported file below, which holds the secret
    // unencrypted, must have the same mode.
    EXPECT_EQ(modeOf(keyFiles()[0]), 0600u);

    const std::string secret = exported(address);
    EXPECT_EQ(libraryPublicKeyOf(secret), address);
    EXPECT_EQ(modeOf(exportDir() / address), 0600u);
}

TEST_F(SolAccounts, ANameBorneByAnEthereumAccountAnswersFour) {
    ASSERT_EQ(call("doChangeNet", {"Ethereum"}).code, 0);
    ASSERT_EQ(call("doNewAccount", {kPassword, "shared"}).code, 0);
    ASSERT_EQ(call("doChangeNet", {"Solana"}).code, 0);

    // Code 4 reports the name clash, not a failed creation: the row exists afterwards with an
    // empty name. A caller that retries on 4 would therefore make a second account.
    EXPECT_EQ(call("doNewAccount", {kPassword, "shared"}).code, 4);
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u) << "the account is still made";
    EXPECT_EQ(rows[0].at("type"), "sol");
    EXPECT_EQ(rows[0].at("name"), "");
    // Renaming to a taken name answers 6, unlike the 4 given on creation. The account can still
    // take a free name afterwards.
    EXPECT_EQ(call("doChangeAccountName", {rows[0].at("address"), "shared"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {rows[0].at("address"), "own"}).code, 0);
    EXPECT_EQ(host.callTexts("doGetAccountName", {rows[0].at("address")}).text(), "own");
    EXPECT_EQ(call("doChangeAccountName", {"config", "x"}).code, 5) << "never over the settings record";
}

TEST_F(SolAccounts, ALibraryKeypairImportsToItsOwnAddressAndExportsTheSameText) {
    const json pair = libraryKeypair();
    ASSERT_EQ(call("doImportAccount", {kPassword, "lib", pair.at("secretKey")}).code, 0);
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("address"), pair.at("publicKey"));

    // An older, longer file under the same name leaves nothing behind; twice gives the same.
    const std::string address = pair.at("publicKey");
    fs::create_directories(exportDir());
    // 300 characters is longer than any base58 text of 64 bytes (at most 88), so an export that
    // overwrote without truncating would leave a tail of 'z' and fail the comparison.
    std::ofstream(exportDir() / address) << std::string(300, 'z');
    EXPECT_EQ(exported(address), pair.at("secretKey"));
    EXPECT_EQ(exported(address), pair.at("secretKey"));
    // Looks for names with a leading dot, the form a leftover temporary file would have.
    for (const auto& entry : fs::directory_iterator(exportDir())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no temporary file left";
    }

    // The exported text imports back to the same address in another home.
    TempDir otherHome;
    // SetUp prepared only the fixture's host, so this one needs its own network choice before the
    // import. Its password differs and its name is empty, and neither may affect the address.
    BridgeProcess other(otherHome.str());
    ASSERT_EQ(envelopeOf(other.callTexts("doChangeNet", {"Solana"})).code, 0);
    ASSERT_EQ(envelopeOf(other.callTexts("doImportAccount", {"p", "", readFile(exportDir() / address)})).code, 0);
    EXPECT_EQ(json::parse(other.callTexts("doGetAccounts", {}).text())["accounts"][0]["address"], address);
}

TEST_F(SolAccounts, MalformedKeysAnswerOneAndWriteNothing) {
    const std::string secret = libraryKeypair().at("secretKey");
    // The decoded key is 64 bytes: the 32-byte seed first, then the 32-byte public key. The cuts
    // and copies below rely on that layout.
    const auto bytes = *crypto::base58Decode(secret);
    const std::string seedOnly = crypto::base58Encode(std::span(bytes).first(32));
    // One wallet's seed with another's public half: it would list the other
    // wallet's address as ours, unable to sign for it.
    auto mixed = bytes;
    const auto other = *crypto::base58Decode(libraryKeypair().at("secretKey").get<std::string>());
    std::copy(other.begin() + 32, other.end(), mixed.begin() + 32);
    // Kept in a named string because the cases store only its c_str() pointer, which must stay
    // valid through the loop.
    const std::string mismatch = "Failed:the public half of the key does not belong to its seed";
    struct Case { std::string key; const char* msg; };
    // An empty msg means the exact wording is not pinned; the row then checks just code 1 and the
    // "Failed:" prefix. In the last row each leading '1' is base58 for one zero byte, so 64 of
    // them pass the size check and fail on the mismatched halves.
    const Case cases[] = {
        {"", "Failed:zero length string"},
        {seedOnly, "Failed:invalid private key size, expected 64, got 32"},
        {secret + "2", ""},
        {"0" + secret.substr(1), "Failed:invalid base58 digit ('0')"},
        {toHex(bytes), ""},
        {crypto::base58Encode(mixed), mismatch.c_str()},
        {std::string(64, '1'), mismatch.c_str()},  // 64 zero bytes
    };
    for (const Case& c : cases) {
        Envelope answer = call("doImportAccount", {kPassword, "x", c.key});
        EXPECT_EQ(answer.code, 1) << c.key << ": " << answer.msg;
        if (*c.msg != '\0') {
            EXPECT_EQ(answer.msg, c.msg) << c.key;
        }
        EXPECT_TRUE(answer.msg.starts_with("Failed:")) << answer.msg;
    }
    // Checked after all the rows, so a single refused key that left a file or a listed account
    // behind would show up here.
    EXPECT_TRUE(keyFiles().empty());
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
}

TEST_F(SolAccounts, ImportingAHeldKeyAgainOnlyRenamesIt) {
    const json pair = libraryKeypair();
    const std::string address = pair.at("publicKey");
    ASSERT_EQ(call("doImportAccount", {kPassword, "first", pair.at("secretKey")}).code, 0);
    // A second account holds the name "taken", so that the later import can run into it.
    ASSERT_EQ(call("doNewAccount", {kPassword, "taken"}).code, 0);
    ASSERT_EQ(keyFiles().size(), 2u);
    fs::path file;
    // Two key files exist by now in no fixed order, so the right one is found by its name, which
    // ends with the address.
    for (const auto& f : keyFiles()) {
        if (f.filename().string().ends_with(address)) file = f;
    }
    ASSERT_FALSE(file.empty());
    const std::string before = readFile(file);

    EXPECT_EQ(call("doImportAccount", {"other-pass", "second", pair.at("secretKey")}).code, 0);
    EXPECT_EQ(host.callTexts("doGetAccountName", {address}).text(), "second");
    // A taken name answers 4 and the account keeps "second", the name from the import before.
    EXPECT_EQ(call("doImportAccount", {"other-pass", "taken", pair.at("secretKey")}).code, 4);
    EXPECT_EQ(host.callTexts("doGetAccountName", {address}).text(), "second");

    EXPECT_EQ(keyFiles().size(), 2u);
    EXPECT_EQ(readFile(file), before) << "key file and password unchanged";
    // The password given with the repeated import was not adopted: it does not open the key, while
    // the first one still does.
    EXPECT_EQ(call("doExportAccount", {address, "other-pass"}).code, 1);
    EXPECT_EQ(exported(address, kPassword), pair.at("secretKey"));
}

TEST_F(SolAccounts, ExportRefusesAWrongPasswordAndAnAddressItDoesNotHold) {
    const json pair = libraryKeypair();
    const std::string address = pair.at("publicKey");
    ASSERT_EQ(call("doImportAccount", {kPassword, "k", pair.at("secretKey")}).code, 0);
    ASSERT_EQ(call("doChangeNet", {"Ethereum"}).code, 0);
    // This is the private key 1, whose well-known Ethereum address is the one in the second case
    // below. The home does hold that account, yet an export on Solana must refuse it.
    ASSERT_EQ(call("doImportAccount", {kPassword, "e", std::string(63, '0') + "1"}).code, 0);
    ASSERT_EQ(call("doChangeNet", {"Solana"}).code, 0);
    struct Case { std::string address; const char* pass; const char* msg; };
    // The last row puts path steps before a held address. Exports are named after the address, so
    // such text must be refused rather than used as a file name.
    const Case cases[] = {
        {address, "wrong-pass", "Failed:could not decrypt key with given password"},
        {"0x2W0X2965835K16452z4EeMm0s1M4735553440Wzh", kPassword, "Failed:Address and private key do not match"},
        {"../../" + address, kPassword, "Failed:Address and private key do not match"},
    };
    for (const Case& c : cases) {
        Envelope answer = call("doExportAccount", {c.address, c.pass});
        EXPECT_EQ(answer.code, 1) << c.address;
        EXPECT_EQ(answer.msg, c.msg) << c.address;
    }
    // Passes if the export folder was never created or is empty.
    EXPECT_FALSE(fs::exists(exportDir()) && !fs::is_empty(exportDir())) << "nothing exported";
}

TEST_F(SolAccounts, TheKeyFileHoldsNoFormOfTheSecretInTheClear) {
    const json pair = libraryKeypair();
    const std::string secret = pair.at("secretKey");
    ASSERT_EQ(call("doImportAccount", {kPassword, "k", secret}).code, 0);
    ASSERT_EQ(keyFiles().size(), 1u);
    const std::string file = readFile(keyFiles()[0]);
    const auto bytes = *crypto::base58Decode(secret);
    const auto seed = std::span(bytes).first(32);
    // The whole key and the seed alone, each in base58, hex and base64, and last the seed as raw
    // bytes. The seed is tried separately because it is enough to rebuild the key, and its
    // encoding need not appear inside that of the whole key.
    const std::string forms[] = {
        secret, crypto::base58Encode(seed), toHex(bytes), toHex(seed), solchain::tx::base64Encode(bytes),
        solchain::tx::base64Encode(seed), std::string(bytes.begin(), bytes.begin() + 32),
    };
    for (const std::string& form : forms) EXPECT_EQ(file.find(form), std::string::npos) << form;
    // Also proves that the file was really read: an empty text would pass all the searches above.
    EXPECT_NE(file.find(pair.at("publicKey").get<std::string>()), std::string::npos) << "the address is public";
}

TEST_F(SolAccounts, PasswordChangeReencryptsOrLeavesTheFileAlone) {
    const json pair = libraryKeypair();
    const std::string address = pair.at("publicKey");
    ASSERT_EQ(call("doImportAccount", {"old-pass", "k", pair.at("secretKey")}).code, 0);
    const std::string before = readFile(keyFiles()[0]);
    // An address the home does not hold answers 43, while a wrong old password answers 1; neither
    // may touch the file.
    EXPECT_EQ(call("doChangeAccountPass", {"sol", "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU", "old-pass", "n"}).code,
              43);
    EXPECT_EQ(call("doChangeAccountPass", {"sol", address, "not-it", "new-pass1"}).code, 1);
    EXPECT_EQ(readFile(keyFiles()[0]), before);
    ASSERT_EQ(call("doChangeAccountPass", {"sol", address, "old-pass", "new-pass1"}).code, 0);
    // Different bytes alone would not prove re-encryption, so the next two checks show that the
    // old password fails and the new one yields the same secret.
    EXPECT_NE(readFile(keyFiles()[0]), before);
    EXPECT_EQ(call("doExportAccount", {address, "old-pass"}).code, 1);
    EXPECT_EQ(exported(address, "new-pass1"), pair.at("secretKey"));
}

TEST_F(SolAccounts, AKeyFileThatCannotBeWrittenIsAFailureNotSuccess) {
    // A plain file takes the place of the key folder, so no key file can be created beneath that
    // path. The braces close the stream before the import runs.
    fs::remove_all(keyDir());
    { std::ofstream blocker(keyDir()); }
    const json pair = libraryKeypair();
    Envelope answer = call("doImportAccount", {kPassword, "lost", pair.at("secretKey")});
    EXPECT_EQ(answer.code, 1) << answer.msg;
    EXPECT_GT(answer.msg.size(), std::string("Failed:").size()) << "carries the reason";
    // The name must not be stored when saving the key fails, or it would belong to an address with
    // no key.
    EXPECT_EQ(host.callTexts("doGetAccountName", {pair.at("publicKey")}).text(), "") << "no name for a lost key";
}

}  // namespace
}  // namespace mistrova::testing
