// Accounts of both chain kinds as the pages use them: created, listed, named,
// imported, exported and re-encrypted through the bridge host on a fresh
// home. Every test runs for each kind; where the kinds answer differently
// the cases are rows of a table that name their kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "accounts/eth/eth_chain_adapter.h"
#include "base/hex.h"
#include "crypto/base58.h"
#include "crypto/base64.h"
#include "crypto/uuid.h"
#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/host_answers.h"
#include "support/node_script.h"
#include "support/sol_keys.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Kind { Eth, Sol };

struct KeyPair {
    std::string key;      // the text the import reads and the export writes
    std::string address;  // as the list shows it
};

// Published pairs of the Ethereum family: the scalar 1, and the example key
// of the web3 documentation.
const KeyPair kEthOne{"0000000000000000000000000000000000000000000000000000000000000001",
                      "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf"};
const KeyPair kEthDoc{"4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318",
                      "0x2c7536E3605D9C16a7a3D7b1898e529396a65c23"};
// Published Solana pairs: the first two Ed25519 test vectors of RFC 8032,
// as Base58 of seed || public key and of the public key.
const KeyPair kSolA{"49W385L4rePHy6PAaQUovbD2aacgN4HsKXSMeUzRg4fmwXszN91JuMFrQRj3vMDpZuRF3ZknQBuRBoWQJEfXstMw",
                    "FVen3X669xLzsi6N2V91DoiyzHzg1uAgqiT8jZ9nS96Z"};
const KeyPair kSolB{"2Y4QjyJVZf9tTmTPP1SY9ACpFYTo7brW9iCQ8SunQht5yQ2r1U9KsVv5aMsCGnzj3NR8KG9P3NY7FKBiYbbTJ2no",
                    "586Z7H2vpX9qNhN2T4e9Utugie3ogjbxzGaMtM3E6HR5"};
// A scalar whose first byte is zero: exported as 62 digits.
constexpr const char* kKeyShort = "00c9a0e2b7d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c1e3b5d7f9a1c3e5b7d9f1a3";
constexpr const char* kLargestScalar = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364140";

constexpr const char* kPassword = "pass-1234";
constexpr const char* kWrongPassword = "Failed:could not decrypt key with given password";
constexpr const char* kNotOurs = "Failed:Address and private key do not match";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The address of an exported key text, found apart from the host: by the
// Ethereum key code in this process, and by a standard Solana library
// (@solana/web3.js).
// The export drops leading zero bytes (a key whose first byte is zero, one
// new key in 256, is written as 62 digits); the scalar is 32 bytes again.
std::string ethAddressOfExport(const std::string& text) {
    if (text.size() > 64) return "longer than a scalar: " + text;
    auto bytes = fromHex(std::string(64 - text.size(), '0') + text);
    if (!bytes) return "not hex: " + text;
    const accounts::eth::EthChainAdapter adapter;
    auto key = adapter.BytesToPrivateKey(*bytes);
    if (!key) return key.error().message;
    return adapter.InitKey(crypto::newRandomUuid(), std::move(*key))->GetStringAddress();
}
std::string solAddressOfExport(const std::string& text) {
    return runPeerScript("solana-web3.mjs", {{"op", "publicKeyOf"}, {"secretKey", text}}).at("publicKey");
}

// What sets the kinds apart for these tests.
struct KindData {
    const char* name;            // key folder, the list's "type", the password change's type text
    const char* net;             // the doChangeNet text that selects the kind
    const char* addressPrefix;   // how every listed address starts
    std::size_t addressSize;     // of every listed address; 0: varies
    KeyPair first;               // published pairs
    KeyPair second;
    const char* addressNotHeld;  // well formed, and imported by no test
    std::string (*addressOfExport)(const std::string& text);
    // The raw secret bytes of a key text.
    std::vector<std::uint8_t> (*secretBytes)(const std::string& key);
};

const KindData& dataOf(Kind kind) {
    static const KindData eth{
        "eth", "Ethereum", "0x", 42, kEthDoc, kEthOne, kDevAddress2,
        ethAddressOfExport,
        [](const std::string& key) { return fromHex(key).value(); },
    };
    static const KindData sol{
        "sol", "Solana", "", 0, kSolA, kSolB,
        "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU",
        solAddressOfExport,
        [](const std::string& key) { return crypto::base58Decode(key).value(); },
    };
    return kind == Kind::Eth ? eth : sol;
}

Kind otherKind(Kind kind) { return kind == Kind::Eth ? Kind::Sol : Kind::Eth; }

std::string kindName(const ::testing::TestParamInfo<Kind>& info) { return dataOf(info.param).name; }

// One kind's pages on a fresh home.
class Accounts : public ::testing::TestWithParam<Kind> {
protected:
    TempDir home;
    BridgeProcess host{home.str()};
    const KindData& kind = dataOf(GetParam());
    const KindData& other = dataOf(otherKind(GetParam()));

    void SetUp() override {
        ASSERT_EQ(call("doConfig", {json{{"language", "en"}}.dump()}).code, 0);
        useKind(kind);
    }

    void useKind(const KindData& data) { ASSERT_EQ(call("doChangeNet", {data.net}).code, 0) << data.net; }

    fs::path keyDir() const { return home.path() / ".mistrova" / "account" / kind.name; }
    fs::path exportDir() const { return home.path() / ".mistrova" / "export"; }
    // In name order, which is the order of the list.
    std::vector<fs::path> keyFiles() const {
        std::vector<fs::path> files;
        if (!fs::is_directory(keyDir())) return files;
        for (const auto& entry : fs::directory_iterator(keyDir())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    fs::path keyFileOf(const std::string& address) const {
        for (const auto& file : keyFiles()) {
            if (endsWith(file.filename().string(), "--" + address)) return file;
        }
        return {};
    }

    Envelope call(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host.callTexts(name, args));
    }
    json accounts() {
        const std::string text = host.callTexts("doGetAccounts", {}).text();
        if (text.empty()) return json::array();
        return json::parse(text).at("accounts");
    }
    std::string nameOf(const std::string& address) { return host.callTexts("doGetAccountName", {address}).text(); }
    std::string exported(const std::string& address, const std::string& pass = kPassword) {
        Envelope answer = call("doExportAccount", {address, pass});
        EXPECT_EQ(answer.code, 0) << answer.msg;
        return readFile(exportDir() / address);
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, Accounts, ::testing::Values(Kind::Eth, Kind::Sol), kindName);

TEST_P(Accounts, NoAccountIsTheEmptyTextAndAnUnknownNameIsEmpty) {
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    EXPECT_EQ(nameOf(kind.addressNotHeld), "");
    host.finish();
    EXPECT_NE(host.diagnostics().find("get name err\n"), std::string::npos);
}

TEST_P(Accounts, NewAccountIsListedWithItsNameAndAPrivateKeyFile) {
    Envelope answer = call("doNewAccount", {"password1", "alice"});
    ASSERT_EQ(answer.code, 0) << answer.msg;
    EXPECT_EQ(answer.msg, "Success");

    const std::string text = host.callTexts("doGetAccounts", {}).text();
    const std::string start = std::string(R"({"accounts":[{"type":")") + kind.name + R"(","address":")";
    EXPECT_TRUE(text.starts_with(start + kind.addressPrefix)) << "field order: " << text;
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u);
    const std::string address = rows[0].at("address");
    EXPECT_EQ(rows[0].at("name"), "alice");
    if (kind.addressSize != 0) {
        EXPECT_EQ(address.size(), kind.addressSize);
    }
    EXPECT_EQ(nameOf(address), "alice");

    const fs::path file = keyFileOf(address);
    ASSERT_FALSE(file.empty()) << "key file named after the address";
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(keyDir()), 0700u);

    // The exported key is the key of that very address.
    EXPECT_EQ(kind.addressOfExport(exported(address, "password1")), address);
    EXPECT_EQ(modeOf(exportDir() / address), 0600u);
}

TEST_P(Accounts, ListFollowsKeyFileOrderAndShowsMissingNamesEmpty) {
    ASSERT_EQ(call("doImportAccount", {kPassword, "first", kind.first.key}).code, 0);
    // A name entry for another text does not make an account.
    ASSERT_EQ(call("doChangeAccountName", {std::string(kind.addressPrefix) + "not-an-account", "ghost"}).code, 0);
    ASSERT_EQ(call("doImportAccount", {kPassword, "first", kind.second.key}).code, 4);

    json rows = accounts();
    ASSERT_EQ(rows.size(), 2u);
    const auto files = keyFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(endsWith(files[0].string(), rows[0].at("address").get<std::string>()));
    EXPECT_TRUE(endsWith(files[1].string(), rows[1].at("address").get<std::string>()));
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("name"), row.at("address") == kind.first.address ? "first" : "") << row.dump();
    }
}

TEST_P(Accounts, TakenNamesAnswerFourOnCreationAndSixOnRename) {
    ASSERT_EQ(call("doNewAccount", {"password1", "alice"}).code, 0);
    // The account is still made, only without a name.
    Envelope second = call("doNewAccount", {"password1", "alice"});
    EXPECT_EQ(second.code, 4);
    ASSERT_EQ(accounts().size(), 2u);

    std::string alice;
    std::string unnamed;
    for (const auto& row : accounts()) {
        (row.at("name") == "alice" ? alice : unnamed) = row.at("address");
    }
    ASSERT_FALSE(alice.empty());
    ASSERT_FALSE(unnamed.empty());

    // Names are unique over every record: another account of the kind, an
    // address of the other kind, and the account's own current name.
    ASSERT_EQ(call("doChangeAccountName", {other.addressNotHeld, "other-name"}).code, 0);
    EXPECT_EQ(call("doChangeAccountName", {unnamed, "alice"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {unnamed, "other-name"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {alice, "alice"}).code, 6);

    EXPECT_EQ(call("doChangeAccountName", {unnamed, "bob"}).code, 0);
    EXPECT_EQ(nameOf(unnamed), "bob");
    host.finish();
    EXPECT_NE(host.diagnostics().find("name has existed\n"), std::string::npos);
}

TEST_P(Accounts, ANameBorneByAnAccountOfTheOtherKindAnswersFour) {
    useKind(other);
    ASSERT_EQ(call("doNewAccount", {kPassword, "shared"}).code, 0);
    useKind(kind);

    EXPECT_EQ(call("doNewAccount", {kPassword, "shared"}).code, 4);
    json rows = accounts();
    ASSERT_EQ(rows.size(), 1u) << "the account is still made";
    EXPECT_EQ(rows[0].at("type"), kind.name);
    EXPECT_EQ(rows[0].at("name"), "");
    EXPECT_EQ(call("doChangeAccountName", {rows[0].at("address"), "shared"}).code, 6);
    EXPECT_EQ(call("doChangeAccountName", {rows[0].at("address"), "own"}).code, 0);
    EXPECT_EQ(nameOf(rows[0].at("address")), "own");
    EXPECT_EQ(call("doChangeAccountName", {"config", "x"}).code, 5) << "never over the settings record";
}

TEST_P(Accounts, TheEmptyNameIsStoredOnceLikeAnyOther) {
    EXPECT_EQ(call("doNewAccount", {"", ""}).code, 0);
    EXPECT_EQ(call("doNewAccount", {"", ""}).code, 4);
    EXPECT_EQ(accounts().size(), 2u);
}

// Each row on a fresh home: the key text is stored under the address of its
// key (where the row names one) and the name goes with it.
TEST_P(Accounts, ImportGivesTheAddressOfTheKey) {
    struct Case {
        Kind kind;
        std::string key;
        std::string address;  // empty: only accepted
        const char* why;
    };
    const Case cases[] = {
        {Kind::Eth, kEthOne.key, kEthOne.address, "the scalar 1"},
        {Kind::Eth, "4C0883A69102937D6231471B5DBB6204FE5129617082792AE468D01A3F362318", kEthDoc.address, "capitals"},
        // Leading zero digits are harmless: 33 bytes whose first is zero.
        {Kind::Eth, std::string("00") + kEthDoc.key, kEthDoc.address, "a leading zero byte"},
        {Kind::Eth, kLargestScalar, "", "the largest scalar"},
        // As people paste a key: one 0x in front, white space around it.
        {Kind::Eth, std::string("0x") + kEthDoc.key, kEthDoc.address, "0x in front"},
        {Kind::Eth, std::string("0X") + kEthDoc.key, kEthDoc.address, "0X in front"},
        {Kind::Eth, std::string(kEthDoc.key) + "\n", kEthDoc.address, "a line break behind"},
        {Kind::Eth, std::string(" \t0x") + kEthDoc.key + " \r\n", kEthDoc.address, "0x inside white space"},
        {Kind::Eth, std::string("0x00") + kEthDoc.key, kEthDoc.address, "0x and a leading zero byte"},
        {Kind::Sol, kSolA.key, kSolA.address, "RFC 8032 pair 1"},
        {Kind::Sol, kSolB.key, kSolB.address, "RFC 8032 pair 2"},
        {Kind::Sol, kSolA.key + "\n", kSolA.address, "a line break behind"},
        {Kind::Sol, std::string("\t ") + kSolB.key + " \r\n", kSolB.address, "white space around"},
    };
    for (const Case& c : cases) {
        if (c.kind != GetParam()) continue;
        SCOPED_TRACE(c.why);
        TempDir rowHome;
        BridgeProcess rowHost(rowHome.str());
        ASSERT_EQ(envelopeOf(rowHost.callTexts("doChangeNet", {kind.net})).code, 0);
        ASSERT_EQ(envelopeOf(rowHost.callTexts("doImportAccount", {kPassword, "imported", c.key})).code, 0);
        const json rows = json::parse(rowHost.callTexts("doGetAccounts", {}).text()).at("accounts");
        ASSERT_EQ(rows.size(), 1u);
        if (c.address.empty()) continue;
        EXPECT_EQ(rows[0].at("address"), c.address);
        EXPECT_EQ(rowHost.callTexts("doGetAccountName", {c.address}).text(), "imported");
        bool hasFile = false;
        for (const auto& entry : fs::directory_iterator(rowHome.path() / ".mistrova" / "account" / kind.name)) {
            hasFile = hasFile || endsWith(entry.path().filename().string(), "--" + c.address);
        }
        EXPECT_TRUE(hasFile);
    }
}

// A text that is no key of the kind is refused before anything is written:
// code 7 with the parser's reason for the Ethereum family, code 1 for Solana.
TEST_P(Accounts, RefusedKeyTextsWriteNothing) {
    const std::string parseFailed = "The private key format is incorrect and parsing the private key failed.:";
    const SolPair pair = solPair(7);
    const auto bytes = *crypto::base58Decode(pair.secret);
    // One wallet's seed with another's public half: it would list the other
    // wallet's address as ours, unable to sign for it.
    auto mixed = bytes;
    const auto otherBytes = *crypto::base58Decode(solPair(8).secret);
    std::copy(otherBytes.begin() + 32, otherBytes.end(), mixed.begin() + 32);
    const std::string mismatch = "Failed:the public half of the key does not belong to its seed";
    struct Case {
        Kind kind;
        std::string key;
        int code;
        std::string msg;  // the whole answer's text, or its start
        bool whole;
    };
    const Case cases[] = {
        {Kind::Eth, std::string(kEthDoc.key).substr(1), 7, parseFailed, false},  // odd length
        {Kind::Eth, std::string(kEthDoc.key).substr(0, 62) + "zz", 7, parseFailed, false},
        // Only one prefix, only in front, and only white space around.
        {Kind::Eth, std::string("0x0x") + kEthDoc.key, 7, parseFailed + "encoding/hex: invalid byte: U+0078", true},
        {Kind::Eth, std::string("x") + kEthDoc.key, 7, parseFailed + "encoding/hex: odd length hex string", true},
        {Kind::Eth, std::string("0 x") + kEthDoc.key, 7, parseFailed, false},
        {Kind::Eth, std::string(kEthDoc.key).substr(0, 32) + " " + std::string(kEthDoc.key).substr(32), 7, parseFailed, false},
        {Kind::Eth, std::string(kEthDoc.key) + "0x", 7, parseFailed, false},
        {Kind::Eth, std::string("\xc2\xa0") + kEthDoc.key, 7, parseFailed, false},  // no-break space: not ASCII
        {Kind::Eth, "", 7, parseFailed, false},  // zero
        {Kind::Eth, "0x", 7, parseFailed, false},  // zero
        {Kind::Eth, " \n", 7, parseFailed, false},  // zero
        {Kind::Eth, std::string(64, '0'), 7, parseFailed, false},
        {Kind::Eth, "01" + std::string(kEthDoc.key), 7, parseFailed, false},  // 33 significant bytes
        {Kind::Eth, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141", 7, parseFailed, false},  // the order
        {Kind::Eth, std::string(64, 'f'), 7, parseFailed, false},  // above the order
        {Kind::Sol, "", 1, "Failed:zero length string", true},
        {Kind::Sol, " \n", 1, "Failed:zero length string", true},
        {Kind::Sol, pair.secret.substr(0, 40) + " " + pair.secret.substr(40), 1, "Failed:", false},
        {Kind::Sol, std::string("0x") + pair.secret, 1, "Failed:", false},
        {Kind::Sol, crypto::base58Encode(std::span(bytes).first(32)), 1,
         "Failed:invalid private key size, expected 64, got 32", true},
        {Kind::Sol, pair.secret + "2", 1, "Failed:", false},
        {Kind::Sol, "0" + pair.secret.substr(1), 1, "Failed:invalid base58 digit ('0')", true},
        {Kind::Sol, toHex(bytes), 1, "Failed:", false},
        {Kind::Sol, crypto::base58Encode(mixed), 1, mismatch, true},
        {Kind::Sol, std::string(64, '1'), 1, mismatch, true},  // 64 zero bytes
    };
    for (const Case& c : cases) {
        if (c.kind != GetParam()) continue;
        Envelope answer = call("doImportAccount", {kPassword, "x", c.key});
        EXPECT_EQ(answer.code, c.code) << c.key << ": " << answer.msg;
        if (c.whole) {
            EXPECT_EQ(answer.msg, c.msg) << c.key;
        } else {
            EXPECT_TRUE(answer.msg.starts_with(c.msg)) << c.key << ": " << answer.msg;
        }
    }
    EXPECT_TRUE(keyFiles().empty());
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    EXPECT_EQ(nameOf("x"), "") << "no name stored either";
}

// A key already held keeps its key file and its password. The Ethereum
// family refuses the import (35) and keeps the name; Solana takes the new
// name when it is free.
TEST_P(Accounts, ImportingAHeldKeyKeepsItsFileAndPassword) {
    ASSERT_EQ(call("doImportAccount", {kPassword, "first", kind.first.key}).code, 0);
    ASSERT_EQ(call("doNewAccount", {kPassword, "taken"}).code, 0);
    const fs::path file = keyFileOf(kind.first.address);
    ASSERT_FALSE(file.empty());
    const std::string before = readFile(file);

    struct Case {
        Kind kind;
        std::string key;
        const char* name;
        int code;
        const char* nameAfter;
    };
    const Case cases[] = {
        {Kind::Eth, kEthDoc.key, "renamed", 35, "first"},
        {Kind::Eth, std::string("00") + kEthDoc.key, "renamed", 35, "first"},
        {Kind::Eth, kEthDoc.key, "taken", 35, "first"},
        {Kind::Sol, kSolA.key, "second", 0, "second"},
        {Kind::Sol, kSolA.key, "taken", 4, "second"},
    };
    for (const Case& c : cases) {
        if (c.kind != GetParam()) continue;
        EXPECT_EQ(call("doImportAccount", {"other-pass", c.name, c.key}).code, c.code) << c.name;
        EXPECT_EQ(nameOf(kind.first.address), c.nameAfter) << c.name;
    }
    EXPECT_EQ(keyFiles().size(), 2u);
    EXPECT_EQ(readFile(file), before) << "key file and password unchanged";
    EXPECT_EQ(call("doExportAccount", {kind.first.address, "other-pass"}).code, 1);
    EXPECT_EQ(exported(kind.first.address, kPassword), kind.first.key) << "the old password still opens it";
}

TEST_P(Accounts, AKeyFileThatCannotBeWrittenIsAFailureNotSuccess) {
    // The key folder is replaced by a plain file: nothing can be written below it.
    fs::remove_all(keyDir());
    { std::ofstream blocker(keyDir()); }
    Envelope answer = call("doImportAccount", {kPassword, "lost", kind.first.key});
    EXPECT_EQ(answer.code, 1) << answer.msg;
    EXPECT_GT(answer.msg.size(), std::string("Failed:").size()) << "carries the reason";
    EXPECT_EQ(nameOf(kind.first.address), "") << "no name for a missing account";
}

// The export writes the kind's key text, which imports back as the same
// account in another home.
TEST_P(Accounts, ExportWritesTheKeyTextAndItImportsBack) {
    struct Case {
        Kind kind;
        std::string key;
        std::string text;
    };
    const Case cases[] = {
        // Only the significant digits of the scalar.
        {Kind::Eth, kKeyShort, std::string(kKeyShort).substr(2)},
        {Kind::Eth, kEthOne.key, "01"},
        {Kind::Eth, kEthDoc.key, kEthDoc.key},
        // Base58 of the 64 bytes, as the import takes it.
        {Kind::Sol, kSolA.key, kSolA.key},
        {Kind::Sol, kSolB.key, kSolB.key},
        // A pasted key is stored as the key itself.
        {Kind::Eth, std::string(" 0X") + kLargestScalar + "\r\n",
         "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
        {Kind::Sol, "\t" + solPair(9).secret + "\n", solPair(9).secret},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.kind != GetParam()) continue;
        SCOPED_TRACE(c.key);
        ASSERT_EQ(call("doImportAccount", {kPassword, "k" + std::to_string(n++), c.key}).code, 0);
        std::string address;
        for (const auto& row : accounts()) {
            if (row.at("name") == "k" + std::to_string(n - 1)) address = row.at("address");
        }
        ASSERT_FALSE(address.empty());
        // An older, longer file under the same name must not leave characters behind.
        fs::create_directories(exportDir());
        std::ofstream(exportDir() / address) << std::string(300, 'z');
        EXPECT_EQ(exported(address), c.text);
        EXPECT_EQ(exported(address), c.text) << "twice gives the same";
        EXPECT_EQ(modeOf(exportDir() / address), 0600u);
        EXPECT_EQ(modeOf(exportDir()), 0700u);

        TempDir otherHome;
        BridgeProcess otherHost(otherHome.str());
        ASSERT_EQ(envelopeOf(otherHost.callTexts("doChangeNet", {kind.net})).code, 0);
        ASSERT_EQ(envelopeOf(otherHost.callTexts("doImportAccount", {"p", "", readFile(exportDir() / address)})).code, 0);
        json rows = json::parse(otherHost.callTexts("doGetAccounts", {}).text()).at("accounts");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("address"), address);
    }
    for (const auto& entry : fs::directory_iterator(exportDir())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no temporary file left";
    }
}

TEST_P(Accounts, ExportRefusesAWrongPasswordAndAnAddressItDoesNotHold) {
    ASSERT_EQ(call("doImportAccount", {"right-pass", "k", kind.first.key}).code, 0);
    // An account of the other kind is held, but not by this kind's store.
    useKind(other);
    ASSERT_EQ(call("doImportAccount", {"right-pass", "o", other.first.key}).code, 0);
    useKind(kind);
    struct Case {
        std::string address;
        const char* pass;
        const char* msg;
    };
    std::vector<Case> cases = {
        {kind.first.address, "wrong-pass", kWrongPassword},
        {other.first.address, "right-pass", kNotOurs},
        {kind.addressNotHeld, "right-pass", kNotOurs},
        {"../../" + kind.first.address, "right-pass", kNotOurs},
    };
    // Lookups are exact: another letter case is another text.
    if (GetParam() == Kind::Eth) cases.push_back({"0x2c7536e3605d9c16a7a3d7b1898e529396a65c23", "right-pass", kNotOurs});
    for (const Case& c : cases) {
        Envelope answer = call("doExportAccount", {c.address, c.pass});
        EXPECT_EQ(answer.code, 1) << c.address;
        EXPECT_EQ(answer.msg, c.msg) << c.address;
    }
    EXPECT_FALSE(fs::exists(exportDir()) && !fs::is_empty(exportDir())) << "nothing exported";
    host.finish();
    EXPECT_NE(host.diagnostics().find("can not find account:" + other.first.address + "\n"), std::string::npos);
}

TEST_P(Accounts, ExportIntoAMissingFolderAnswersEleven) {
    ASSERT_EQ(call("doImportAccount", {kPassword, "k", kind.first.key}).code, 0);
    fs::remove_all(exportDir());
    { std::ofstream blocker(exportDir()); }
    Envelope answer = call("doExportAccount", {kind.first.address, kPassword});
    EXPECT_EQ(answer.code, 11) << answer.msg;
    host.finish();
    EXPECT_NE(host.diagnostics().find("can not open file in export:"), std::string::npos);
}

TEST_P(Accounts, PasswordChangeReencryptsOrLeavesTheFileAlone) {
    ASSERT_EQ(call("doImportAccount", {"old-pass", "k", kind.first.key}).code, 0);
    const fs::path file = keyFileOf(kind.first.address);
    const std::string before = readFile(file);

    EXPECT_EQ(call("doChangeAccountPass", {kind.name, kind.addressNotHeld, "old-pass", "new-pass1"}).code, 43);
    Envelope wrong = call("doChangeAccountPass", {kind.name, kind.first.address, "not-the-pass", "new-pass1"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(endsWith(wrong.msg, "could not decrypt key with given password")) << wrong.msg;
    EXPECT_EQ(readFile(file), before);

    // The type text plays no part.
    ASSERT_EQ(call("doChangeAccountPass", {"anything", kind.first.address, "old-pass", "new-pass1"}).code, 0);
    EXPECT_NE(readFile(file), before);
    EXPECT_EQ(keyFiles().size(), 1u) << "the same file, rewritten";
    EXPECT_EQ(call("doExportAccount", {kind.first.address, "old-pass"}).code, 1);
    EXPECT_EQ(exported(kind.first.address, "new-pass1"), kind.first.key);
}

TEST_P(Accounts, TheKeyFileHoldsNoFormOfTheSecretInTheClear) {
    ASSERT_EQ(call("doImportAccount", {kPassword, "k", kind.first.key}).code, 0);
    ASSERT_EQ(keyFiles().size(), 1u);
    const std::string file = readFile(keyFiles()[0]);
    const auto bytes = kind.secretBytes(kind.first.key);
    const auto seed = std::span(bytes).first(32);  // the whole scalar of the Ethereum family
    const std::string forms[] = {
        kind.first.key, crypto::base58Encode(bytes), crypto::base58Encode(seed), toHex(bytes), toHex(seed),
        crypto::base64Encode(bytes), crypto::base64Encode(seed),
        std::string(bytes.begin(), bytes.begin() + 32),
    };
    for (const std::string& form : forms) EXPECT_EQ(file.find(form), std::string::npos) << form;
    EXPECT_NE(file.find(kind.first.address), std::string::npos) << "the address is public";
}

// When start-up cannot make the key folder there is no key store: every
// account operation answers a failure with the reason, none claims success.
class AccountsWithoutKeyStore : public ::testing::TestWithParam<Kind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, AccountsWithoutKeyStore, ::testing::Values(Kind::Eth, Kind::Sol), kindName);

TEST_P(AccountsWithoutKeyStore, OperationsFailWithAReason) {
    const KindData& kind = dataOf(GetParam());
    TempDir home;
    fs::create_directories(home.path() / ".mistrova");
    { std::ofstream blocker(home.path() / ".mistrova" / "account"); }
    BridgeProcess host(home.str());
    ASSERT_EQ(envelopeOf(host.callTexts("doChangeNet", {kind.net})).code, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {"doNewAccount", {"password1", "a"}, 2},
        {"doImportAccount", {"password1", "a", kind.first.key}, 1},
        {"doExportAccount", {kind.first.address, "password1"}, 1},
        {"doChangeAccountPass", {kind.name, kind.first.address, "password1", "password2"}, 1},
    };
    for (const Case& c : cases) {
        Envelope answer = envelopeOf(host.callTexts(c.name, c.args));
        EXPECT_EQ(answer.code, c.code) << c.name << ": " << answer.msg;
        EXPECT_NE(answer.msg.find("key folder could not be made"), std::string::npos) << c.name << ": " << answer.msg;
    }
    EXPECT_EQ(host.callTexts("doGetAccounts", {}).text(), "");
    host.finish();
    const std::string log = host.diagnostics();
    EXPECT_TRUE(log.find("create accountsRoot dir error:") != std::string::npos ||
                log.find("create eth account dir error:") != std::string::npos)
        << log;
}

// The one test that pays the program's own scrypt cost.
TEST(AccountsRealCost, KeyFilesUseTheFullScryptCost) {
    TempDir home;
    BridgeProcess host(home.str(), KdfCost::Standard);
    ASSERT_EQ(envelopeOf(host.callTexts("doNewAccount", {"password1", "real"})).code, 0);
    json rows = json::parse(host.callTexts("doGetAccounts", {}).text()).at("accounts");
    ASSERT_EQ(rows.size(), 1u);
    const std::string address = rows[0].at("address");
    fs::path keyFile;
    for (const auto& entry : fs::directory_iterator(home.path() / ".mistrova" / "account" / "eth")) {
        keyFile = entry.path();
    }
    json record = json::parse(readFile(keyFile));
    EXPECT_EQ(record.at("crypto").at("kdfparams").at("n"), 262144);
    EXPECT_EQ(record.at("crypto").at("kdfparams").at("p"), 1);
    EXPECT_EQ(envelopeOf(host.callTexts("doExportAccount", {address, "password1"})).code, 0);
    // The exported digits are the key of that very account.
    EXPECT_EQ(ethAddressOfExport(readFile(home.path() / ".mistrova" / "export" / address)), address);
}

}  // namespace
}  // namespace mistrova::testing
