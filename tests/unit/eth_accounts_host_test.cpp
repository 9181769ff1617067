// Ethereum-family accounts as the pages use them: created, listed, named,
// imported, exported and re-encrypted through the bridge host on a fresh home.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "accounts/eth/eth_chain_adapter.h"
#include "base/hex.h"
#include "crypto/uuid.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Published pairs: the scalar 1, and the example key of the web3 documentation.
constexpr const char* kKeyOne = "0000000000000000000000000000000000000000000000000000000000000001";
// The letter case of these addresses matters: account lookups compare the text exactly, so a
// lower-case copy would not be found.
constexpr const char* kAddressOne = "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf";
// Written without 0x, because the import refuses a prefixed key.
constexpr const char* kKeyDoc = "4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318";
constexpr const char* kAddressDoc = "0x2c7536E3605D9C16a7a3D7b1898e529396a65c23";
// A scalar whose first byte is zero: exported as 62 digits.
constexpr const char* kKeyShort = "00c9a0e2b7d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f9a1c3e5b7d9f1a3";


// The size test has to come first. With a tail longer than the text the unsigned subtraction would
// wrap round, and compare would throw for a position past the end.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Each test gets its own home folder and its own host process, so no account or name carries over.
// Member order matters: home is declared before host because the host is started with its path,
// and it is destroyed after the host.
class EthAccounts : public ::testing::Test {
protected:
    TempDir home;
    BridgeProcess host{home.str()};

    // A fatal failure here keeps the test body from running, so no test works on a host whose
    // settings were not saved.
    void SetUp() override {
        ASSERT_EQ(host.callTexts("doConfig", {json{{"language", "en"}}.dump()}).status, 0);
    }

    fs::path keyDir() const { return home.path() / ".mistrova" / "account" / "eth"; }
    fs::path exportDir() const { return home.path() / ".mistrova" / "export"; }
    // The order is whatever the directory iterator gives, so callers that need one must sort. A
    // missing folder, or a plain file in its place, gives an empty list where the iterator would
    // throw.
    std::vector<fs::path> keyFiles() const {
        std::vector<fs::path> files;
        if (!fs::is_directory(keyDir())) return files;
        for (const auto& entry : fs::directory_iterator(keyDir())) files.push_back(entry.path());
        return files;
    }
    // Key files end in "--" and the address in its exact letter case. An empty path means that no
    // file matches.
    fs::path keyFileOf(const std::string& address) const {
        for (const auto& file : keyFiles()) {
            if (endsWith(file.filename().string(), "--" + address)) return file;
        }
        return {};
    }

    Envelope call(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host.callTexts(name, args));
    }
    // The host answers the empty text when there is no account. It is turned into an empty array
    // here because json::parse would throw on it.
    json accounts() {
        const std::string text = host.callTexts("doGetAccounts", {}).text();
        if (text.empty()) return json::array();
        return json::parse(text).at("accounts");
    }
    // The import answer is not used for the address; it is looked up in the account list by name.
    // With an empty name the first row is returned, which is the new account only if no other
    // exists. A failed import is recorded without stopping the test, so callers should check for
    // an empty result.
    std::string importKey(const std::string& key, const std::string& name = "", const std::string& pass = "pass-1234") {
        Envelope answer = call("doImportAccount", {pass, name, key});
        EXPECT_EQ(answer.code, 0) << key << ": " << answer.msg;
        for (const auto& row : accounts()) {
            if (row.at("name") == name || name.empty()) return row.at("address").get<std::string>();
        }
        return {};
    }
};

TEST_F(EthAccounts, NoAccountIsTheEmptyTextAndAnUnknownNameIsEmpty) {
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    EXPECT_EQ(host.callTexts("doGetAccountName", {kAddressOne}).text(), "");
    // The tests here finish the host before they read its diagnostics.
    host.finish();
    EXPECT_NE(host.diagnostics().find("get name err\n"), std::string::npos);
}

TEST_F(EthAccounts, NewAccountIsListedWithItsNameAndAPrivateKeyFile) {
    Envelope answer = call("doNewAccount", {"password1", "alice"});
    ASSERT_EQ(answer.code, 0) << answer.msg;
    EXPECT_EQ(answer.msg, "Success");

    const std::string text = host.callTexts("doGetAccounts", {}).text();
    // Checked on the raw text, since the parsed JSON object sorts its keys and would hide the
    // order in which the host wrote them.
    EXPECT_TRUE(text.starts_with(R"({"accounts":[{"type":"eth","address":"0x)")) << "field order: " << text;
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u);
    const std::string address = rows[0].at("address");
    EXPECT_EQ(rows[0].at("name"), "alice");
    // 42 characters are "0x" and 40 hex digits.
    EXPECT_EQ(address.size(), 42u);
    EXPECT_EQ(host.callTexts("doGetAccountName", {address}).text(), "alice");

    const fs::path file = keyFileOf(address);
    ASSERT_FALSE(file.empty()) << "key file named after the address";
    // The key file may be read and written by its owner only, and the folder may be entered by its
    // owner only.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(keyDir()), 0700u);
}

TEST_F(EthAccounts, ListFollowsKeyFileOrderAndShowsMissingNamesEmpty) {
    const std::string first = importKey(kKeyDoc, "doc");
    // A name entry for another text does not make an account.
    ASSERT_EQ(call("doChangeAccountName", {"0xnot-an-account", "ghost"}).code, 0);
    // Code 4 says that the name "doc" is taken, yet the account is made without a name. That is
    // why two rows follow, and why the second account must show an empty name.
    ASSERT_EQ(call("doImportAccount", {"pass-1234", "doc", kKeyOne}).code, 4);

    json rows = accounts();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> files;
    for (const auto& file : keyFiles()) files.push_back(file.string());
    // Directory iteration promises no order, so the paths are sorted before they are compared. The
    // host has to list accounts in the order of their file names.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(endsWith(files[0], rows[0].at("address").get<std::string>()));
    EXPECT_TRUE(endsWith(files[1], rows[1].at("address").get<std::string>()));
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("name"), row.at("address") == kAddressDoc ? "doc" : "") << row.dump();
    }
}

TEST_F(EthAccounts, TakenNamesAnswerFourOnCreationAndSixOnRename) {
    ASSERT_EQ(call("doNewAccount", {"password1", "alice"}).code, 0);
    // The account is still made, only without a name.
    Envelope second = call("doNewAccount", {"password1", "alice"});
    EXPECT_EQ(second.code, 4);
    ASSERT_EQ(accounts().size(), 2u);

    std::string alice;
    std::string unnamed;
    // The row order depends on the key file names, so the two accounts are told apart by name and
    // not by position.
    for (const auto& row : accounts()) {
        (row.at("name") == "alice" ? alice : unnamed) = row.at("address");
    }
    ASSERT_FALSE(alice.empty());
    ASSERT_FALSE(unnamed.empty());

    // Names are unique over every record: another Ethereum account, a
    // Solana address, and the account's own current name.
    ASSERT_EQ(call("doChangeAccountName", {"7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU", "sol-name"}).code, 0);
    // A taken name answers 6 on a rename and leaves the account as it was, whereas on creation it
    // answers 4 and the account exists all the same.
    EXPECT_EQ(call("doChangeAccountName", {unnamed, "alice"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {unnamed, "sol-name"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {alice, "alice"}).code, 6);

    EXPECT_EQ(call("doChangeAccountName", {unnamed, "bob"}).code, 0);
    EXPECT_EQ(host.callTexts("doGetAccountName", {unnamed}).text(), "bob");
    host.finish();
    EXPECT_NE(host.diagnostics().find("name has existed\n"), std::string::npos);
}

// An empty name is a name like others: the first account takes it and the second gets code 4,
// though both accounts exist afterwards. The empty password is accepted as well.
TEST_F(EthAccounts, TheEmptyNameIsStoredOnceLikeAnyOther) {
    EXPECT_EQ(call("doNewAccount", {"", ""}).code, 0);
    EXPECT_EQ(call("doNewAccount", {"", ""}).code, 4);
    EXPECT_EQ(accounts().size(), 2u);
}

TEST_F(EthAccounts, ImportGivesThePublishedAddress) {
    struct Case {
        const char* key;
        const char* address;
    };
    // The second key is the documentation key in upper case, so hex digits of either case must
    // give the same account.
    const Case cases[] = {
        {kKeyOne, kAddressOne},
        {"4C0883A69102937D6231471B5DBB6204FE5129617082792AE468D01A3F362318", kAddressDoc},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row needs a name of its own (n0, n1), since a repeated one would answer 4.
        const std::string name = "n" + std::to_string(n++);
        ASSERT_EQ(call("doImportAccount", {"pass-1234", name, c.key}).code, 0) << c.key;
        // Asking for the name by the expected address shows that the host derived exactly this
        // address from the key.
        EXPECT_EQ(host.callTexts("doGetAccountName", {c.address}).text(), name) << c.key;
        EXPECT_FALSE(keyFileOf(c.address).empty()) << c.key;
    }
}

TEST_F(EthAccounts, MalformedOrOutOfRangeKeysAnswerSevenAndWriteNothing) {
    struct Case {
        std::string key;
        const char* why;
    };
    // The rows fall into two groups: texts that are not plain hex of even length, and numbers
    // outside 1 to the group order minus one. An empty text counts as zero. The row with "01" in
    // front has 33 bytes with a first byte that is not zero, so it is too large; the next test
    // puts "00" there and is accepted.
    const Case cases[] = {
        {std::string("0x") + kKeyDoc, "prefix"},
        {std::string(kKeyDoc).substr(1), "odd length"},
        {std::string(kKeyDoc).substr(0, 62) + "zz", "not hex"},
        {std::string(kKeyDoc) + " ", "white space"},
        {"", "empty: zero"},
        {std::string(64, '0'), "zero"},
        {"01" + std::string(kKeyDoc), "33 significant bytes"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141", "the group order"},
        {std::string(64, 'f'), "above the order"},
    };
    for (const Case& c : cases) {
        Envelope answer = call("doImportAccount", {"pass-1234", "x", c.key});
        EXPECT_EQ(answer.code, 7) << c.why << ": " << answer.msg;
        EXPECT_TRUE(answer.msg.starts_with(
            "The private key format is incorrect and parsing the private key failed.:"))
            << c.why << ": " << answer.msg;
    }
    // After all the refusals there must be no key file and no listed account, so a key has to be
    // checked before anything is written.
    EXPECT_TRUE(keyFiles().empty());
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    EXPECT_EQ(host.callTexts("doGetAccountName", {"x"}).text(), "") << "no name stored either";
}

TEST_F(EthAccounts, LeadingZerosAndTheLargestScalarAreAccepted) {
    // Leading zero digits are harmless: 33 bytes whose first is zero.
    EXPECT_EQ(call("doImportAccount", {"pass-1234", "a", std::string("00") + kKeyDoc}).code, 0);
    EXPECT_FALSE(keyFileOf(kAddressDoc).empty());
    // This key ends in 40, one below the group order ending in 41 that the previous test sees
    // refused. Together they fix the upper limit exactly.
    EXPECT_EQ(call("doImportAccount", {"pass-1234", "b",
                                       "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364140"})
                  .code,
              0);
    EXPECT_EQ(accounts().size(), 2u);
}

TEST_F(EthAccounts, ImportingAHeldKeyAnswers35AndChangesNothing) {
    ASSERT_EQ(call("doImportAccount", {"first-pass", "mine", kKeyDoc}).code, 0);
    const fs::path file = keyFileOf(kAddressDoc);
    // The file text is kept so that the refused imports can be shown to leave it untouched, byte
    // for byte.
    const std::string before = readFile(file);

    EXPECT_EQ(call("doImportAccount", {"other-pass", "renamed", kKeyDoc}).code, 35);
    // A key is recognised by its value and not by its text: the same scalar with a zero byte in
    // front is still the held account.
    EXPECT_EQ(call("doImportAccount", {"other-pass", "renamed", std::string("00") + kKeyDoc}).code, 35);

    EXPECT_EQ(keyFiles().size(), 1u);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(host.callTexts("doGetAccountName", {kAddressDoc}).text(), "mine");
    // The refused imports carried another password, so opening the file with the first one shows
    // that it was not re-encrypted.
    EXPECT_EQ(call("doExportAccount", {kAddressDoc, "first-pass"}).code, 0) << "old password still opens it";
}

// Putting a file in the folder's place makes the write fail for any user, while removing write
// permission would not stop a run as root.
TEST_F(EthAccounts, AKeyFileThatCannotBeWrittenIsAFailureNotSuccess) {
    // The key folder is replaced by a plain file: nothing can be written below it.
    fs::remove_all(keyDir());
    { std::ofstream blocker(keyDir()); }
    Envelope answer = call("doImportAccount", {"pass-1234", "lost", kKeyDoc});
    EXPECT_EQ(answer.code, 1) << answer.msg;
    // The message has to be longer than its fixed prefix, so that the user is told a cause.
    EXPECT_GT(answer.msg.size(), std::string("Failed:").size()) << "carries the reason";
    EXPECT_EQ(host.callTexts("doGetAccountName", {kAddressDoc}).text(), "") << "no name for a missing account";
}

TEST_F(EthAccounts, ExportWritesOnlyTheSignificantDigitsAndImportsBack) {
    struct Case {
        const char* key;
        std::string digits;
    };
    // Leading zeros are dropped by whole bytes, not by digits: the short key loses its first two
    // digits and keeps 62, while the scalar 1 is exported as "01" and not as "1".
    const Case cases[] = {
        {kKeyShort, std::string(kKeyShort).substr(2)},
        {kKeyOne, "01"},
        {kKeyDoc, kKeyDoc},
    };
    for (const Case& c : cases) {
        // The first eight digits serve as the account name. They differ between the rows, so
        // importKey finds the right account in a list that grows with each round.
        const std::string address = importKey(c.key, c.digits.substr(0, 8));
        ASSERT_FALSE(address.empty());
        // An older, longer file under the same name must not leave digits behind.
        std::ofstream(exportDir() / address) << std::string(200, '9');
        ASSERT_EQ(call("doExportAccount", {address, "pass-1234"}).code, 0) << c.key;

        const fs::path exported = exportDir() / address;
        // The comparison covers the whole file. The planted text had 200 digits and a key has at
        // most 64, so a write without truncation would leave nines at the end and fail here.
        EXPECT_EQ(readFile(exported), c.digits) << c.key;
        // The planted file was created with the default mode, so the export has to end with
        // owner-only access even where a file already existed.
        EXPECT_EQ(modeOf(exported), 0600u);
        EXPECT_EQ(modeOf(exportDir()), 0700u);

        // The exported text imports back as the same account.
        TempDir otherHome;
        // A second host with a fresh home is needed, because importing the key again into the
        // first one would answer 35.
        BridgeProcess other(otherHome.str());
        ASSERT_EQ(envelopeOf(other.callTexts("doImportAccount", {"p", "", readFile(exported)})).code, 0);
        json rows = json::parse(other.callTexts("doGetAccounts", {}).text()).at("accounts");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("address"), address) << c.key;
    }
    // A leading dot in the export folder would mean a temporary file that was not renamed or
    // removed.
    for (const auto& entry : fs::directory_iterator(exportDir())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no temporary file left";
    }
}

TEST_F(EthAccounts, ExportRefusesAWrongPasswordAndAnUnknownAddress) {
    ASSERT_EQ(call("doImportAccount", {"right-pass", "k", kKeyDoc}).code, 0);
    struct Case {
        std::string address;
        const char* pass;
        const char* tail;
    };
    // The rows are a held account with a wrong password, an address whose key was not imported,
    // and the held address in lower case. The last two get the same message, which does not say
    // that the account is unknown; that is written to the diagnostics.
    const Case cases[] = {
        {kAddressDoc, "wrong-pass", "could not decrypt key with given password"},
        {kAddressOne, "right-pass", "Address and private key do not match"},
        // Lookups are exact: another letter case is another text.
        {"0x2c7536e3605d9c16a7a3d7b1898e529396a65c23", "right-pass", "Address and private key do not match"},
    };
    for (const Case& c : cases) {
        Envelope answer = call("doExportAccount", {c.address, c.pass});
        EXPECT_EQ(answer.code, 1) << c.address;
        EXPECT_TRUE(answer.msg.starts_with("Failed:")) << answer.msg;
        EXPECT_TRUE(endsWith(answer.msg, c.tail)) << answer.msg;
        // A refused export must not leave even an empty file behind.
        EXPECT_FALSE(fs::exists(exportDir() / c.address));
    }
    host.finish();
    EXPECT_NE(host.diagnostics().find(std::string("can not find account:") + kAddressOne + "\n"), std::string::npos);
}

TEST_F(EthAccounts, ExportIntoAMissingFolderAnswersEleven) {
    ASSERT_EQ(call("doImportAccount", {"pass-1234", "k", kKeyDoc}).code, 0);
    fs::remove_all(exportDir());
    { std::ofstream blocker(exportDir()); }
    Envelope answer = call("doExportAccount", {kAddressDoc, "pass-1234"});
    // The password is right here, so the failure is about the folder alone. It has its own code
    // 11, while a failed decryption answers 1.
    EXPECT_EQ(answer.code, 11) << answer.msg;
    host.finish();
    EXPECT_NE(host.diagnostics().find("can not open file in export:"), std::string::npos);
}

TEST_F(EthAccounts, PasswordChangeReencryptsOrLeavesTheFileAlone) {
    ASSERT_EQ(call("doImportAccount", {"old-pass", "k", kKeyDoc}).code, 0);
    const fs::path file = keyFileOf(kAddressDoc);
    const std::string before = readFile(file);

    // An address without an account answers 43, and a wrong old password answers 1. The file is
    // compared after both, so neither may touch it.
    EXPECT_EQ(call("doChangeAccountPass", {"eth", kAddressOne, "old-pass", "new-pass1"}).code, 43);
    Envelope wrong = call("doChangeAccountPass", {"eth", kAddressDoc, "not-the-pass", "new-pass1"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(endsWith(wrong.msg, "could not decrypt key with given password")) << wrong.msg;
    EXPECT_EQ(readFile(file), before);

    // The type text plays no part.
    ASSERT_EQ(call("doChangeAccountPass", {"anything", kAddressDoc, "old-pass", "new-pass1"}).code, 0);
    // The file text must differ after the change, while the file count stays at one: the key is
    // encrypted anew in place, not added beside the old copy.
    EXPECT_NE(readFile(file), before);
    EXPECT_EQ(keyFiles().size(), 1u) << "the same file, rewritten";
    // The old password must stop working, the new one must open the file, and the exported digits
    // must still be the imported key.
    EXPECT_EQ(call("doExportAccount", {kAddressDoc, "old-pass"}).code, 1);
    EXPECT_EQ(call("doExportAccount", {kAddressDoc, "new-pass1"}).code, 0);
    EXPECT_EQ(readFile(exportDir() / kAddressDoc), kKeyDoc);
}

// When start-up cannot make the key folder there is no key store: every
// account operation answers a failure with the reason, none claims success.
TEST(EthAccountsWithoutKeyStore, OperationsFailWithAReason) {
    TempDir home;
    fs::create_directories(home.path() / ".mistrova");
    { std::ofstream blocker(home.path() / ".mistrova" / "account"); }
    BridgeProcess host(home.str());
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
    };
    // Creating an account reports the missing key store as 2, the other three operations as 1. The
    // reason in the message is the same for each.
    const Case cases[] = {
        {"doNewAccount", {"password1", "a"}, 2},
        {"doImportAccount", {"password1", "a", kKeyDoc}, 1},
        {"doExportAccount", {kAddressDoc, "password1"}, 1},
        {"doChangeAccountPass", {"eth", kAddressDoc, "password1", "password2"}, 1},
    };
    for (const Case& c : cases) {
        Envelope answer = envelopeOf(host.callTexts(c.name, c.args));
        EXPECT_EQ(answer.code, c.code) << c.name << ": " << answer.msg;
        EXPECT_NE(answer.msg.find("key folder could not be made"), std::string::npos) << c.name << ": " << answer.msg;
    }
    // The list does not report the failure: it gives the same empty text as a home without
    // accounts.
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    host.finish();
    const std::string log = host.diagnostics();
    // Either message is accepted, since the blocked "account" entry can be reported for that
    // folder or for the "eth" folder below it.
    EXPECT_TRUE(log.find("create accountsRoot dir error:") != std::string::npos ||
                log.find("create eth account dir error:") != std::string::npos)
        << log;
}

// The one test that pays the program's own scrypt cost.
TEST(EthAccountsRealCost, KeyFilesUseTheFullScryptCost) {
    TempDir home;
    // KdfCost::Standard asks for the full cost; the other hosts in these tests are started without
    // this argument.
    BridgeProcess host(home.str(), KdfCost::Standard);
    ASSERT_EQ(envelopeOf(host.callTexts("doNewAccount", {"password1", "real"})).code, 0);
    json rows = json::parse(host.callTexts("doGetAccounts", {}).text()).at("accounts");
    ASSERT_EQ(rows.size(), 1u);
    const std::string address = rows[0].at("address");
    fs::path keyFile;
    // The home holds one account, so the last path kept by the loop is its only key file.
    for (const auto& entry : fs::directory_iterator(home.path() / ".mistrova" / "account" / "eth")) {
        keyFile = entry.path();
    }
    json record = json::parse(readFile(keyFile));
    // 262144 is 2^18. The cost is read from the key file itself, so this checks what was stored
    // and not only what was asked for.
    EXPECT_EQ(record.at("crypto").at("kdfparams").at("n"), 262144);
    EXPECT_EQ(record.at("crypto").at("kdfparams").at("p"), 1);
    EXPECT_EQ(envelopeOf(host.callTexts("doExportAccount", {address, "password1"})).code, 0);
    // The exported digits are the key of that very account.
    const std::string exported = readFile(home.path() / ".mistrova" / "export" / address);
    auto bytes = fromHex(exported);
    // On failure only the number of digits is printed, so the private key does not reach the test
    // log.
    ASSERT_TRUE(bytes.has_value()) << exported.size();
    const accounts::eth::EthChainAdapter adapter;
    // The key is random, so about one in 256 starts with a zero byte and is exported with fewer
    // than 64 digits. The adapter therefore has to take the shorter byte string as well.
    auto key = adapter.BytesToPrivateKey(*bytes);
    ASSERT_TRUE(key.has_value());
    // The address is derived again in the test process from the exported bytes. The new id plays
    // no part in the comparison, which is on the address only.
    EXPECT_EQ(adapter.InitKey(crypto::newRandomUuid(), std::move(*key))->GetStringAddress(), address);
}

}  // namespace
}  // namespace mistrova::testing
