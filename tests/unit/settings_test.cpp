// The envelope, and the node clients behind the settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "common/config.h"
#include "common/msg.h"
#include "pageservices/net_switch.h"
#include "pageservices/page_services.h"
#include "store/db.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

using nlohmann::json;

// Fresh settings on a fresh data folder, diagnostics captured.
class Settings : public ::testing::Test {
protected:
    testing::TempDir home;
    std::vector<std::string> lines;
    DiagnosticSink previous;

    void SetUp() override {
        previous = setDiagnosticSink([this](std::string_view line) { lines.emplace_back(line); });
        G_Config.clear();
        g_Etherclient.reset();
        g_SolClient.reset();
        InitMsg();
        InitGlobal(home.str());
        lines.clear();
    }
    void TearDown() override {
        setDiagnosticSink(previous);
        G_Config.clear();
        g_Etherclient.reset();
        g_SolClient.reset();
        G_NetType = kNetEthereum;
    }
};

TEST_F(Settings, EnvelopeKeepsCodeThenMessage) {
    EXPECT_EQ(GetResult(MsgCode::Success), R"({"Code":0,"Msg":"操作成功"})");
    (void)DoConfig(R"({"language":"en"})");
    struct Case { std::uint64_t code; const char* detail; const char* msg; };
    const Case cases[] = {
        {12, "dial tcp: refused", "Failed to connect to node:dial tcp: refused"},
        {1000, "", "null"},
        {1000, "x", "null:x"},
        {34, "0xabc", "Transaction sent successfully, transaction id: :0xabc"},
        {1, "a\"b", "Failed:a\"b"},
    };
    for (const Case& c : cases) {
        json answer = json::parse(GetResult(static_cast<MsgCode>(c.code), c.detail));
        EXPECT_EQ(answer["Code"], c.code);
        EXPECT_EQ(answer["Msg"], c.msg);
        EXPECT_EQ(answer.size(), 2u);
    }
    EXPECT_EQ(GetMsgByCode(static_cast<MsgCode>(1000)), "");  // no such code
    (void)DoConfig(R"({"language":"xx"})");
    EXPECT_EQ(GetMsgByCode(MsgCode::Success), "");
    EXPECT_EQ(GetMsg("0"), "null");
}

TEST_F(Settings, DataEnvelopeNeverThrowsOnBrokenText) {
    std::string broken = "name\xff\xfe";
    json answer = json::parse(DataResult(broken));
    EXPECT_EQ(answer["Code"], 0);
    EXPECT_EQ(answer["Msg"], "name\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(Settings, EthereumClientFollowsTheNetworkAndIsDroppedBySaving) {
    (void)DoConfig(R"({"ethAddress":"http://127.0.0.1:1","polAddress":"http://127.0.0.1:2"})");
    auto first = GetEthConnection();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->url(), "http://127.0.0.1:1");
    EXPECT_EQ(GetEthConnection(), first);  // cached

    (void)DoConfig(R"({"ethAddress":"http://127.0.0.1:3"})");
    auto second = GetEthConnection();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->url(), "http://127.0.0.1:3");

    // The network switch itself drops the client of the previous network.
    (void)DoChangeNet("Polygon");
    ASSERT_TRUE(GetEthConnection());
    EXPECT_EQ(GetEthConnection()->url(), "http://127.0.0.1:2");
    (void)DoChangeNet("Ethereum");
    ASSERT_TRUE(GetEthConnection());
    EXPECT_EQ(GetEthConnection()->url(), "http://127.0.0.1:3");
}

TEST_F(Settings, NoClientForSolanaOrAnUnknownNetworkOrAnEmptyAddress) {
    G_NetType = kNetOther;
    EXPECT_EQ(GetEthConnection(), nullptr);
    EXPECT_TRUE(lines.empty());

    G_NetType = kNetPharos;  // "phrsAddress" never set: the empty address is refused
    EXPECT_EQ(GetEthConnection(), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"net connet fail"});

    lines.clear();
    EXPECT_EQ(GetSolConnection(), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"have not config solana node"});
    (void)DoConfig(R"({"solAddress":"http://127.0.0.1:4"})");
    ASSERT_TRUE(GetSolConnection());
    EXPECT_EQ(GetSolConnection()->url(), "http://127.0.0.1:4");
}

TEST_F(Settings, StoredKeysReplaceMemoryAndOthersStay) {
    (void)DoConfig(R"({"language":"en","contractDir":"/a/"})");
    G_Config["onlyInMemory"] = "kept";
    EXPECT_EQ(GetConfig(""), R"({"contractDir":"/a/","language":"en","onlyInMemory":"kept"})");
    EXPECT_EQ(GetConfig(R"(["contractDir"])"), R"({"contractDir":"/a/"})");
    // Empty values replace old ones; nothing is removed.
    (void)DoConfig(R"({"contractDir":""})");
    EXPECT_EQ(configValue("contractDir"), "");
    EXPECT_EQ(configValue("language"), "en");
}

// Settings that cannot be stored (another copy of the program holds the
// database) are refused as a whole: the answer says so, and neither memory
// nor the stored record takes them.
TEST_F(Settings, SettingsThatCannotBeStoredAreRefusedNotLost) {
    ASSERT_EQ(json::parse(DoConfig(R"({"language":"en","ethAddress":"http://127.0.0.1:1"})"))["Code"], 0);
    {
        auto holder = Db::open(settingsDbPath());
        ASSERT_TRUE(holder) << holder.error().message;
        const json answer = json::parse(DoConfig(R"({"ethAddress":"http://127.0.0.1:2","language":"zh-CN"})"));
        EXPECT_EQ(answer["Code"], 18);
        EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with("Failed to open database:")) << answer.dump();
        EXPECT_EQ(configValue("ethAddress"), "http://127.0.0.1:1");
        EXPECT_EQ(configValue("language"), "en");
    }
    G_Config.clear();
    (void)GetConfig("");  // loads the stored record
    EXPECT_EQ(configValue("ethAddress"), "http://127.0.0.1:1");
    EXPECT_EQ(json::parse(DoConfig(R"({"ethAddress":"http://127.0.0.1:2"})"))["Code"], 0);
    EXPECT_EQ(configValue("ethAddress"), "http://127.0.0.1:2");
}

// Saving some settings keeps what is stored for the others, even when this
// copy did not read it: another copy saved since, or the start could not
// open the store (another copy held it for a moment).
TEST_F(Settings, SavingKeepsWhatIsStoredForTheOtherKeys) {
    ASSERT_EQ(json::parse(DoConfig(R"({"ethAddress":"http://127.0.0.1:1","contractDir":"/a/"})"))["Code"], 0);
    {
        auto other = Db::open(settingsDbPath());  // another copy saves
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->put("config", R"({"contractDir":"/b/","ethAddress":"http://127.0.0.1:1","solAddress":"http://127.0.0.1:9"})"));
    }
    ASSERT_EQ(json::parse(DoConfig(R"({"language":"en"})"))["Code"], 0);
    G_Config.clear();  // a start that could not read the store
    ASSERT_EQ(json::parse(DoConfig(R"({"polAddress":"http://127.0.0.1:2"})"))["Code"], 0);

    G_Config.clear();
    (void)GetConfig("");
    EXPECT_EQ(GetConfig(""), R"({"contractDir":"/b/","ethAddress":"http://127.0.0.1:1","language":"en",)"
                             R"("polAddress":"http://127.0.0.1:2","solAddress":"http://127.0.0.1:9"})");
}

}  // namespace
}  // namespace mistrova
