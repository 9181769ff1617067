// The page services, the catalogue, the settings and the call protocol as a
// page sees them: through the bridge host, on a fresh home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;


// Starts a bridge host on a temporary home, sends it calls by name, and checks the status, result
// and id of its answers. Answers made of a Code and a Msg are mostly parsed through envelope(),
// while others are compared as raw text. Tests that read the host's diagnostics call finish()
// first. Expected messages come from a fixture that catalogue() loads, keyed by language and then
// by message code.
json catalogue() {
    std::ifstream file(std::string(MISTROVA_FIXTURES_DIR) + "/messages.json");
    return json::parse(file);
}

// GoogleTest builds a new fixture object for each test, so settings, names and the chosen network
// do not carry over from one test to the next.
class BridgeHost : public ::testing::Test {
protected:
    // Must stay declared before host: members are initialised in this order, and host needs the
    // path. Destruction runs the other way, so the host goes before its folder.
    TempDir home;
    BridgeProcess host{home.str()};

    // Changes the language the way a page does, through doConfig. Only the bridge status is
    // checked, not the Code inside the answer, and a failed assertion here leaves this helper but
    // not the calling test.
    void setLanguage(const std::string& language) {
        json settings = {{"language", language}};
        ASSERT_EQ(host.callTexts("doConfig", {settings.dump()}).status, 0);
    }
};

TEST_F(BridgeHost, FirstStartMakesTheFoldersAndSaysNoNodeIsSet) {
    EXPECT_EQ(host.finish(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".mistrova" / "data"));
    auto perms = std::filesystem::status(home.path() / ".mistrova").permissions();
    // The mask keeps the nine read, write and execute bits, so equality means exactly 0700:
    // everything for the owner, nothing for group or others.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    std::string log = host.diagnostics();
    EXPECT_NE(log.find("have not config ethereum node\n"), std::string::npos) << log;
    EXPECT_NE(log.find("have not config solana node\n"), std::string::npos) << log;
}

TEST_F(BridgeHost, EveryCatalogueTextInEveryLanguage) {
    json expected = catalogue();
    for (const std::string language : {"zh-CN", "en", "zh-TW"}) {
        setLanguage(language);
        // Without a fixed count, a language missing from the fixture would leave the loop below
        // with nothing to compare, and the test would pass.
        ASSERT_EQ(expected[language].size(), 46u);
        for (const auto& [code, text] : expected[language].items()) {
            EXPECT_EQ(host.callTexts("doGetMsg", {code}).text(), text.get<std::string>())
                << language << " " << code;
        }
        // A code without a text answers the four letters "null" as a text, not a JSON null.
        EXPECT_EQ(host.callTexts("doGetMsg", {"1000"}).text(), "null") << language;
    }
}

TEST_F(BridgeHost, GetMsgReadsSignedDecimalsAndCountsOtherTextAsZero) {
    json en = catalogue()["en"];
    setLanguage("en");
    struct Case { const char* code; std::string expected; };
    // A text that reads as a whole number is looked up by its value, so "029" and "+29" both find
    // 29, and "-1" and "99" find nothing. "1.5" does not read as one and the long run of nines is
    // too large, so both fall back to code 0.
    const Case cases[] = {
        {"abc", en["0"]}, {"0", en["0"]}, {"", en["0"]}, {"-1", "null"}, {"99", "null"},
        {"+29", en["29"]}, {"029", en["29"]}, {"-0", en["0"]}, {"1.5", en["0"]},
        {"99999999999999999999999", en["0"]},
    };
    for (const Case& c : cases) EXPECT_EQ(host.callTexts("doGetMsg", {c.code}).text(), c.expected) << c.code;
}

TEST_F(BridgeHost, DefaultLanguageIsSimplifiedChinese) {
    json answer = envelope(host.callTexts("doChangeNet", {"Ethereum"}));
    EXPECT_EQ(answer, json::parse(R"({"Code":0,"Msg":"操作成功"})"));
    // Comparing parsed JSON, as above, ignores spacing and key order; this second call pins the
    // exact bytes of the answer.
    EXPECT_EQ(host.callTexts("doChangeNet", {"Ethereum"}).text(), R"({"Code":0,"Msg":"操作成功"})");
}

TEST_F(BridgeHost, SettingsRoundTripInAscendingKeyOrder) {
    // Before anything is saved the answer is an empty text, not an empty object.
    EXPECT_EQ(host.callTexts("doGetConfig", {""}).text(), "");

    json all = {{"solAddress", "http://127.0.0.1:1"}, {"ethAddress", "http://127.0.0.1:2"},
                {"polAddress", ""}, {"phrsAddress", "https://example.invalid"},
                {"contractDir", "/tmp/c/"}, {"language", "zh-CN"}};
    EXPECT_EQ(envelope(host.callTexts("doConfig", {all.dump()}))["Code"], 0);
    // An empty query returns the whole record, including polAddress, whose value is empty.
    EXPECT_EQ(host.callTexts("doGetConfig", {""}).text(),
              R"({"contractDir":"/tmp/c/","ethAddress":"http://127.0.0.1:2","language":"zh-CN",)"
              R"("phrsAddress":"https://example.invalid","polAddress":"","solAddress":"http://127.0.0.1:1"})");
    // A list picks single keys. One that was never set is answered with an empty text, so a page
    // cannot tell it from a setting saved as empty.
    EXPECT_EQ(host.callTexts("doGetConfig", {R"(["language","neverSet"])"}).text(),
              R"({"language":"zh-CN","neverSet":""})");
    EXPECT_EQ(host.callTexts("doGetConfig", {"not a list"}).text(), "{}");
}

TEST_F(BridgeHost, SettingsSurviveARestart) {
    json all = {{"ethAddress", "http://127.0.0.1:9"}, {"language", "en"}};
    ASSERT_EQ(host.callTexts("doConfig", {all.dump()}).status, 0);
    ASSERT_EQ(host.finish(), 0);

    // The first host has ended by now, so what the second one answers must have been read back
    // from the home folder.
    BridgeProcess again(home.str());
    EXPECT_EQ(again.callTexts("doGetConfig", {R"(["ethAddress"])"}).text(), R"({"ethAddress":"http://127.0.0.1:9"})");
    EXPECT_EQ(again.callTexts("doGetMsg", {"1"}).text(), "Failed");
    again.finish();
    // The notice about a missing Ethereum node, which a fresh home produces, must be gone because
    // the saved address is known at start.
    EXPECT_EQ(again.diagnostics().find("have not config ethereum node"), std::string::npos);
}

TEST_F(BridgeHost, ConfigThatIsNotJsonStillAnswersSuccessAndKeepsTheRecord) {
    ASSERT_EQ(host.callTexts("doConfig", {R"({"contractDir":"/x/"})"}).status, 0);
    EXPECT_EQ(envelope(host.callTexts("doConfig", {"{not json"}))["Code"], 0);
    EXPECT_EQ(host.callTexts("doGetConfig", {""}).text(), R"({"contractDir":"/x/"})");
}

TEST_F(BridgeHost, LanguageChangeAnswersInTheOldLanguageThenTheNew) {
    EXPECT_EQ(envelope(host.callTexts("doConfig", {R"({"language":"en"})"}))["Msg"], "操作成功");
    EXPECT_EQ(envelope(host.callTexts("doChangeNet", {"Ethereum"}))["Msg"], "Success");
    // The reply still says "Success" because English was in force when the call arrived; only the
    // next call reads the new texts.
    EXPECT_EQ(envelope(host.callTexts("doConfig", {R"({"language":"zh-TW"})"}))["Msg"], "Success");
    EXPECT_EQ(host.callTexts("doGetMsg", {"1"}).text(), "操作失敗");
}

TEST_F(BridgeHost, UnknownLanguageFindsNoTexts) {
    // The setting is accepted although no texts exist for it. There is no fallback to the default
    // language: messages become "null" and page labels become empty.
    setLanguage("fr");
    EXPECT_EQ(host.callTexts("doGetMsg", {"0"}).text(), "null");
    EXPECT_EQ(envelope(host.callTexts("doChangeNet", {"Solana"})), json::parse(R"({"Code":0,"Msg":"null"})"));
    // The Msg is the catalogue text, a colon and the reason, so a missing text shows up as "null"
    // in front. The refusal depends on the switch to Solana in the call before.
    EXPECT_EQ(envelope(host.callTexts("doSignature", {"{}"})), json::parse(R"({"Code":1,"Msg":"null:not support"})"));
    for (const char* page : {"main", "about", "qianbao", "config"}) {
        EXPECT_EQ(host.callTexts("doGetRes", {page}).text(), "") << page;
        EXPECT_EQ(json::parse(host.callTexts("doGetComponent", {page}).text())["res"], "") << page;
    }
}

TEST_F(BridgeHost, LabelsOfPages) {
    struct Case { const char* page; std::size_t count; };
    // The same counts hold for all three languages, so a label missing from just one translation
    // fails here.
    const Case cases[] = {{"main", 74}, {"about", 1}, {"qianbao", 13}, {"spacepass", 5}};
    for (const std::string language : {"zh-CN", "en", "zh-TW"}) {
        setLanguage(language);
        for (const Case& c : cases) {
            std::string text = host.callTexts("doGetRes", {c.page}).text();
            ASSERT_FALSE(text.empty()) << language << " " << c.page;
            EXPECT_EQ(json::parse(text).size(), c.count) << language << " " << c.page;
        }
        EXPECT_EQ(host.callTexts("doGetRes", {"rightmenu"}).text(), "") << language;
    }
    setLanguage("en");
    json main = json::parse(host.callTexts("doGetRes", {"main"}).text());
    EXPECT_EQ(main["qianbao"], "Wallet");
    EXPECT_EQ(main["main_about"], "About Mistrova");
}

TEST_F(BridgeHost, ComponentOfAnUnknownNameIsFourEmptyTexts) {
    // Names shaped like paths get the same answer as an unknown name, even where the path would
    // lead to an existing page.
    for (const char* name : {"nosuchpage", "../main", "", "main/../qianbao"}) {
        EXPECT_EQ(host.callTexts("doGetComponent", {name}).text(), R"({"css":"","html":"","js":"","res":""})") << name;
    }
}

// Reads in binary mode so that line endings are kept for the byte comparison. A file that cannot
// be opened gives an empty text, which is why the loops below first assert that it is not empty.
std::string sourceFile(const std::string& relative) {
    std::ifstream file(std::string(MISTROVA_SOURCE_DIR) + "/src/web/" + relative, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The pieces are the program's own files, byte for byte, not merely present.
TEST_F(BridgeHost, ComponentsCarryTheirFilesAndLabels) {
    setLanguage("en");
    json menu = json::parse(host.callTexts("doGetComponent", {"rightmenu"}).text());
    EXPECT_EQ(menu["res"], "");
    for (const char* part : {"css", "html", "js"}) {
        const std::string expected = sourceFile(std::string("common/rightmenu.") + part);
        ASSERT_FALSE(expected.empty()) << part;
        EXPECT_EQ(menu[part], expected) << part;
    }
    json transfer = json::parse(host.callTexts("doGetComponent", {"transfer"}).text());
    for (const char* part : {"css", "html", "js"}) {
        const std::string expected = sourceFile(std::string("transfer.") + part);
        ASSERT_FALSE(expected.empty()) << part;
        EXPECT_EQ(transfer[part], expected) << part;
    }
    json main = json::parse(host.callTexts("doGetComponent", {"main"}).text());
    EXPECT_EQ(main["html"], sourceFile("main.html"));
    // The labels are JSON text held inside the JSON answer, so res has to be parsed a second time.
    EXPECT_EQ(json::parse(main["res"].get<std::string>())["transfer"], "Transfer");
}

TEST_F(BridgeHost, ChangeNetSwitchesChainsAndNeverFails) {
    // Covers a repeated name, a lower-case one and an empty one; each must answer Code 0.
    for (const char* net : {"Solana", "Solana", "Polygon", "ethereum", "Pharos", "", "Ethereum"}) {
        json answer = envelope(host.callTexts("doChangeNet", {net}));
        EXPECT_EQ(answer["Code"], 0) << net;
    }
    setLanguage("en");
    // Code 0 alone does not show that a switch happened. Signing does: it is refused as "not
    // support" on Solana, while the starting network answers the same request with an empty text.
    host.callTexts("doChangeNet", {"Solana"});
    EXPECT_EQ(envelope(host.callTexts("doSignature", {"{}"})),
              json::parse(R"({"Code":1,"Msg":"Failed:not support"})"));
}

TEST_F(BridgeHost, BridgeRejectionsRunNothing) {
    struct Case { const char* name; json args; const char* expected; };
    // Both the number of arguments and their types are checked before a call runs. doGetAccounts
    // takes no arguments, so even one empty text is a mismatch.
    const Case cases[] = {
        {"doChangeNet", json::array(), "function arguments mismatch"},
        {"doChangeNet", json::array({"Solana", "x"}), "function arguments mismatch"},
        {"doChangeNet", json::array({5}), "json: cannot decode number as a text argument"},
        {"doChangeNet", json::array({json::object()}), "json: cannot decode object as a text argument"},
        {"doChangeNet", json::array({true}), "json: cannot decode bool as a text argument"},
        {"doChangeNet", json::array({json::array()}), "json: cannot decode array as a text argument"},
        {"doWebLog", json::array({json::object({{"a", 1}})}), "json: cannot decode object as a text argument"},
        {"doGetAccounts", json::array({""}), "function arguments mismatch"},
    };
    for (const Case& c : cases) {
        BridgeAnswer answer = host.call(c.name, c.args);
        EXPECT_EQ(answer.status, 1) << c.name << c.args.dump();
        ASSERT_TRUE(answer.result.is_string());
        EXPECT_EQ(answer.text(), c.expected) << c.name << c.args.dump();
    }
    // An argument list that is not JSON is rejected with where the decoder
    // stopped, never with what it read.
    BridgeAnswer broken = host.raw(R"({"id":1,"name":"doGetMsg","args":"[\"0\""})");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.text(), "json: the argument list cannot be read (error 101 at byte 5)");
    // None of those switched the network: Solana would refuse to sign at all.
    EXPECT_EQ(host.callTexts("doSignature", {"{}"}).text(), "");
    host.finish();
    // JavaScript turns an object into text as "[object Object]"; finding that in the log would
    // mean the rejected doWebLog call had printed something.
    EXPECT_EQ(host.diagnostics().find("[object"), std::string::npos);
}

TEST_F(BridgeHost, NullArgumentsRunAsEmptyTexts) {
    BridgeAnswer answer = host.call("doGetConfig", json::array({nullptr}));
    EXPECT_EQ(answer.status, 0);
    // A null counts as "", so this matches the empty query on a home with no saved settings, and
    // the doGetMsg call below falls to code 0.
    EXPECT_EQ(answer.text(), "");
    BridgeAnswer msg = host.call("doGetMsg", json::array({nullptr}));
    EXPECT_EQ(msg.text(), catalogue()["zh-CN"]["0"]);
}

TEST_F(BridgeHost, WebLogPrintsOneLineAndAnswersNull) {
    BridgeAnswer answer = host.callTexts("doWebLog", {"hello page"});
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.result.is_null());
    host.callTexts("doWebLog", {""});
    host.callTexts("doWebLog", {"two\nlines\rand\r\nmore"});
    host.finish();
    // The three calls must give three lines in order, the second one empty. Line breaks within a
    // text are printed as a backslash and a letter, so one call cannot pass for several log lines.
    EXPECT_NE(host.diagnostics().find("\nhello page\n\ntwo\\nlines\\rand\\r\\nmore\n"), std::string::npos)
        << host.diagnostics();
}

TEST_F(BridgeHost, BadRequestLinesAreRefusedAndServingGoesOn) {
    // In order: not JSON, JSON that is not an object, an unknown function, and a request without a
    // name.
    for (const char* line : {"not json", "[1,2]", R"({"id":7,"name":"doNoSuchThing","args":"[]"})",
                             R"({"id":8,"args":"[]"})"}) {
        BridgeAnswer answer = host.raw(line);
        EXPECT_NE(answer.status, 0) << line;
    }
    // An id may be a text as well as a number and comes back unchanged, so a caller can match
    // answers to requests.
    EXPECT_EQ(host.raw(R"({"id":"x","name":"doGetMsg","args":"[\"29\"]"})").id, "x");
    EXPECT_EQ(host.finish(), 0);
}

// Whatever a page or a script sends, every line ends in its own answer
// (the refusal naming what was wrong, never the text it read) and the host
// serves the next one.
TEST_F(BridgeHost, HostileArgumentsEndInAnAnswer) {
    // 10,000 nested lists in 20,000 bytes: the depth has to be limited, since a decoder or
    // destructor that recursed once per level could exhaust the stack.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    struct Case { json line; int status; std::string text; };
    // Status 1 is a refusal by the bridge; status 0 with Code 12 means the call ran and the
    // service itself refused. 1e999 is well-formed but too large for a double, so its error has no
    // byte position. The lone surrogate fails at byte 9, the closing quote, where its second half
    // had to follow. Request 5 has one argument too many, and that is reported before the type of
    // the number.
    const Case cases[] = {
        {{{"id", 1}, {"name", "doGetMsg"}, {"args", "[1e999]"}}, 1, "json: the argument list cannot be read (error 406)"},
        {{{"id", 2}, {"name", "doGetMsg"}, {"args", "[\"\\ud800\"]"}}, 1,
         "json: the argument list cannot be read (error 101 at byte 9)"},
        // No node is set: the first check refuses, in the starting language.
        {{{"id", 3}, {"name", "doTransfer"}, {"args", R"(["","","01",""])"}}, 0, R"({"Code":12,"Msg":"连接节点失败"})"},
        {{{"id", 4}, {"name", "doGetMsg"}, {"args", deep}}, 1, "json: argument list nested too deeply"},
        {{{"id", 5}, {"name", "doChangeNet"}, {"args", json::array({"Solana", 1e308})}}, 1, "function arguments mismatch"},
        {{{"id", 6}, {"name", "doGetMsg"}, {"args", R"(["0", 1e999])"}}, 1,
         "json: the argument list cannot be read (error 406)"},
    };
    for (const Case& c : cases) {
        BridgeAnswer answer = host.raw(c.line.dump());
        EXPECT_EQ(answer.id, c.line["id"]);
        EXPECT_EQ(answer.status, c.status) << c.line["id"];
        ASSERT_TRUE(answer.result.is_string()) << c.line.dump();
        EXPECT_EQ(answer.text(), c.text) << c.line["id"];
    }
    setLanguage("en");
    EXPECT_EQ(host.callTexts("doGetMsg", {"0"}).text(), "Success");
    EXPECT_EQ(host.finish(), 0);
}

// Account names share the settings database: a name written under the
// settings' own key would replace every setting.
TEST_F(BridgeHost, NamesNeverReplaceTheSettingsRecords) {
    // Saves a settings record first, so that there is something to lose; the language read back
    // after the loop shows that it survived.
    setLanguage("en");
    for (const char* key : {"config", "chainids"}) {
        json answer = envelope(host.callTexts("doChangeAccountName", {key, "mallory"}));
        EXPECT_EQ(answer["Code"], 5) << key;
        EXPECT_NE(answer["Msg"].get<std::string>().find("is not an account address"), std::string::npos) << answer;
    }
    EXPECT_EQ(json::parse(host.callTexts("doGetConfig", {R"(["language"])"}).text())["language"], "en");
    // Any other text may still bear a name, markup included.
    EXPECT_EQ(envelope(host.callTexts("doChangeAccountName", {"0xabc", "<b>x</b>"}))["Code"], 0);
    EXPECT_EQ(host.callTexts("doGetAccountName", {"0xabc"}).text(), "<b>x</b>");
}

// What the program makes is private whatever folder it lands in.
TEST_F(BridgeHost, EverythingItMakesIsPrivate) {
    setLanguage("en");
    // Creates the data space so that the walk below meets more than what a bare start leaves
    // behind.
    ASSERT_EQ(envelope(host.callTexts("doInitDataSpace", {"a passphrase"}))["Code"], 0);
    host.finish();
    namespace fs = std::filesystem;
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.path() / ".mistrova")) {
        // symlink_status looks at an entry itself and does not follow a link to its target.
        const auto perms = entry.symlink_status().permissions();
        const bool othersMayLook = (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none;
        EXPECT_FALSE(othersMayLook) << entry.path();
        ++checked;
    }
    // An almost empty folder would pass the loop without proving much, so a minimum number of
    // entries is required.
    EXPECT_GT(checked, 5u);
}

// Stands outside the fixture because the key derivation cost is chosen when a host starts, and the
// fixture's host is already running by the time a test body begins.
TEST(BridgeHostLightCost, WarnsAndNeverWeakensAnExistingWallet) {
    {
        TempDir fresh;
        BridgeProcess host(fresh.str(), KdfCost::Light);
        EXPECT_EQ(host.callTexts("doGetMsg", {"0"}).status, 0);
        EXPECT_EQ(host.finish(), 0);
        EXPECT_NE(host.diagnostics().find("warning: MISTROVA_BRIDGE_LIGHT_KDF=1"), std::string::npos);
    }
    TempDir wallet;
    // The key file is placed before the host starts, since the refusal is decided at start. Its
    // content is just "{}", so the presence of a file is enough to make the light cost end with
    // exit code 1.
    std::filesystem::create_directories(wallet.path() / ".mistrova/account/sol");
    { std::ofstream(wallet.path() / ".mistrova/account/sol/UTC--a-real-key") << "{}"; }
    BridgeProcess host(wallet.str(), KdfCost::Light);
    EXPECT_EQ(host.finish(), 1);
    EXPECT_NE(host.diagnostics().find("already holds key files"), std::string::npos) << host.diagnostics();
    // The standard cost serves that home as usual.
    BridgeProcess standard(wallet.str(), KdfCost::Standard);
    // The same home, key file included, is served under the standard cost, so the refusal above
    // comes from the light setting and left nothing behind that blocks a later start.
    EXPECT_EQ(standard.callTexts("doGetMsg", {"0"}).status, 0);
}

}  // namespace
}  // namespace mistrova::testing
