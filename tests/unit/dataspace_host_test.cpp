// The note store as the pages see it: every operation through the bridge
// host, on a fresh home folder, with answers in English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/db.h"
#include "support/bridge_process.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

const std::string kPass = "correct horse";
const std::string kOther = "battery staple";
const std::string kMask = "**********";
const std::string kPasswordError = R"({"Code":1,"Msg":"Failed:Password Error"})";

class DataSpaceHost : public ::testing::Test {
protected:
    TempDir home;
    BridgeProcess host{home.str()};

    void SetUp() override {
        ASSERT_EQ(host.callTexts("doConfig", {R"({"language":"en"})"}).status, 0);
    }

    // The answer text of a call that the host accepted.
    std::string call(const std::string& name, const std::vector<std::string>& args = {}) {
        BridgeAnswer answer = host.callTexts(name, args);
        EXPECT_EQ(answer.status, 0) << name << ": " << answer.text();
        return answer.text();
    }
    json envelope(const std::string& name, const std::vector<std::string>& args = {}) {
        return json::parse(call(name, args));
    }
    std::uint64_t code(const std::string& name, const std::vector<std::string>& args = {}) {
        return envelope(name, args)["Code"].get<std::uint64_t>();
    }
    std::string msg(const std::string& name, const std::vector<std::string>& args = {}) {
        return envelope(name, args)["Msg"].get<std::string>();
    }
    std::string catalogue(const std::string& number) { return call("doGetMsg", {number}); }

    void initialise(const std::string& pass = kPass) { ASSERT_EQ(code("doInitDataSpace", {pass}), 0u); }
    void save(const std::string& name, const std::string& content, const std::string& pass = kPass) {
        ASSERT_EQ(call("doSaveDataSpace", {name, content, pass}), R"({"Code":0,"Msg":"Success"})") << name;
    }
    // The item's content, or a failure naming the answer.
    std::string item(const std::string& name, const std::string& pass = kPass) {
        json answer = envelope("doGetDataItem", {pass, name});
        EXPECT_EQ(answer["Code"], 0) << name << ": " << answer.dump();
        return answer["Msg"].get<std::string>();
    }
};

TEST_F(DataSpaceHost, NewSpaceIsInitialisedOnceAndOnlyOnce) {
    EXPECT_EQ(code("doCheckDataSpace"), 38u);
    const std::string notInitialised = "Failed:" + catalogue("38");
    EXPECT_EQ(msg("doGetDataSpace", {kPass}), notInitialised);
    EXPECT_EQ(msg("doGetDataItem", {kPass, "a"}), notInitialised);
    EXPECT_EQ(msg("doSaveDataSpace", {"a", "x", kPass}), notInitialised);
    EXPECT_EQ(msg("doChangeSpacePass", {kPass, kOther}), notInitialised);

    initialise();
    EXPECT_EQ(code("doCheckDataSpace"), 37u);

    // A second initialisation changes nothing: the first password still opens the space.
    json again = envelope("doInitDataSpace", {kOther});
    EXPECT_EQ(again["Code"], 37);
    EXPECT_EQ(again["Msg"], catalogue("37"));
    EXPECT_EQ(call("doGetDataSpace", {kOther}), kPasswordError);
    EXPECT_EQ(call("doGetDataSpace", {kPass}), R"({"Code":0,"Msg":"{}"})");
}

TEST_F(DataSpaceHost, ListShowsNamesInByteOrderMaskedWithoutTheMarker) {
    initialise();
    // "Z" < "a" < "b" < "é" (0xC3 0xA9) bytewise; the empty name sorts first.
    for (const std::string name : {"b", "é", "a", "", "Z"}) save(name, "content of " + name);

    json answer = envelope("doGetDataSpace", {kPass});
    EXPECT_EQ(answer["Code"], 0);
    const std::string list = answer["Msg"];
    EXPECT_EQ(list, R"({"":"**********","Z":"**********","a":"**********","b":"**********","é":"**********"})");
    EXPECT_EQ(list.find("data_space_init"), std::string::npos);
    EXPECT_EQ(list.find("content"), std::string::npos);
}

TEST_F(DataSpaceHost, SaveAddsChangeReplacesDeleteRemoves) {
    initialise();
    save("note", "first");
    json twice = envelope("doSaveDataSpace", {"note", "second", kPass});
    EXPECT_EQ(twice, json::parse(R"({"Code":36,"Msg":"Already exists"})"));
    EXPECT_EQ(item("note"), "first");

    EXPECT_EQ(code("doChangeDataSpace", {"note", "second", kPass}), 0u);
    EXPECT_EQ(item("note"), "second");
    // Changing a name that does not exist creates it.
    EXPECT_EQ(code("doChangeDataSpace", {"fresh", "made by change", kPass}), 0u);
    EXPECT_EQ(item("fresh"), "made by change");

    EXPECT_EQ(code("doDeleteDataSpace", {"note", kPass}), 0u);
    EXPECT_EQ(msg("doGetDataSpace", {kPass}), R"({"fresh":"**********"})");
    EXPECT_EQ(call("doGetDataItem", {kPass, "note"}), R"({"Code":1,"Msg":"Failed:not found"})");
    EXPECT_EQ(code("doDeleteDataSpace", {"never there", kPass}), 0u);
}

TEST_F(DataSpaceHost, MarkerNameCannotBeSavedChangedOrDeleted) {
    initialise();
    EXPECT_EQ(code("doSaveDataSpace", {"data_space_init", "x", kPass}), 36u);
    struct Case { const char* name; std::vector<std::string> args; };
    const Case cases[] = {
        {"doChangeDataSpace", {"data_space_init", "x", kPass}},
        {"doDeleteDataSpace", {"data_space_init", kPass}},
    };
    for (const Case& c : cases) {
        json answer = envelope(c.name, c.args);
        EXPECT_EQ(answer["Code"], 19) << c.name;
        EXPECT_EQ(answer["Msg"], "Parameter error:the name data_space_init is reserved") << c.name;
    }
    // The marker is intact: the space is initialised and the password still opens it.
    EXPECT_EQ(code("doCheckDataSpace"), 37u);
    EXPECT_EQ(call("doGetDataSpace", {kPass}), R"({"Code":0,"Msg":"{}"})");
}

TEST_F(DataSpaceHost, WrongPasswordIsRefusedByEveryOperation) {
    initialise();
    save("note", "secret");
    const std::vector<std::pair<std::string, std::vector<std::string>>> calls = {
        {"doGetDataSpace", {kOther}},
        {"doGetDataItem", {kOther, "note"}},
        {"doSaveDataSpace", {"other", "x", kOther}},
        {"doChangeDataSpace", {"note", "x", kOther}},
        {"doDeleteDataSpace", {"note", kOther}},
        {"doChangeSpacePass", {kOther, "whatever else"}},
        {"doGetDataSpace", {""}},
    };
    for (const auto& [name, args] : calls) EXPECT_EQ(call(name, args), kPasswordError) << name;
    EXPECT_EQ(item("note"), "secret");
    EXPECT_EQ(msg("doGetDataSpace", {kPass}), R"({"note":"**********"})");
}

TEST_F(DataSpaceHost, EmptyNameEmptyContentAndOddBytesRoundTrip) {
    initialise();
    struct Case { std::string name; std::string content; };
    const Case cases[] = {
        {"", "the empty name"},
        {"empty", ""},
        {"markup", R"html(<b onclick="x()">&amp;</b>)html"},
        {"lines", "first\r\nsecond\n\tthird"},
        {"中文", "数据 🙂"},
    };
    for (const Case& c : cases) save(c.name, c.content);
    for (const Case& c : cases) EXPECT_EQ(item(c.name), c.content) << c.name;
}

TEST_F(DataSpaceHost, PasswordChangeKeepsEveryItemAndRetiresTheOldPassword) {
    initialise();
    const std::vector<std::pair<std::string, std::string>> items = {
        {"", "nameless"}, {"a", ""}, {"b", "bravo"}, {"zz", "last"}};
    for (const auto& [name, content] : items) save(name, content);

    EXPECT_EQ(call("doChangeSpacePass", {kPass, kOther}), R"({"Code":0,"Msg":"Success"})");

    for (const auto& [name, content] : items) EXPECT_EQ(item(name, kOther), content) << name;
    EXPECT_EQ(msg("doGetDataSpace", {kOther}),
              R"({"":"**********","a":"**********","b":"**********","zz":"**********"})");
    const std::vector<std::pair<std::string, std::vector<std::string>>> oldCalls = {
        {"doGetDataSpace", {kPass}},
        {"doGetDataItem", {kPass, "b"}},
        {"doSaveDataSpace", {"c", "x", kPass}},
        {"doChangeDataSpace", {"b", "x", kPass}},
        {"doDeleteDataSpace", {"b", kPass}},
        {"doChangeSpacePass", {kPass, kPass}},
    };
    for (const auto& [name, args] : oldCalls) EXPECT_EQ(call(name, args), kPasswordError) << name;
    EXPECT_EQ(item("b", kOther), "bravo");
    EXPECT_EQ(code("doCheckDataSpace"), 37u);
}

// Without the test setting the host writes at the standard cost; one call
// at that cost shows it.
TEST(DataSpaceHostCost, RecordsAreWrittenAtTheStandardScryptCost) {
    TempDir home;
    {
        BridgeProcess host(home.str(), KdfCost::Standard);
        ASSERT_EQ(json::parse(host.callTexts("doInitDataSpace", {kPass}).text())["Code"], 0);
        ASSERT_EQ(host.finish(), 0);
    }
    auto db = Db::open(home.str() + "/.mistrova/data/dataspace");
    ASSERT_TRUE(db.has_value()) << db.error().message;
    auto marker = db->get("data_space_init");
    ASSERT_TRUE(marker.has_value() && marker->has_value());
    json record = json::parse(**marker);
    EXPECT_EQ(record["kdf"], "scrypt");
    EXPECT_EQ(record["kdfparams"]["n"], 262144);
    EXPECT_EQ(record["kdfparams"]["p"], 1);
    EXPECT_EQ(record["kdfparams"]["r"], 8);
    EXPECT_EQ(record["cipher"], "aes-128-ctr");
}

}  // namespace
}  // namespace mistrova::testing
