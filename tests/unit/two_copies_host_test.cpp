// Two copies of the program on one home at once (the wallet opened twice):
// what one reports as done, the other neither undoes nor repeats.
//
// The copies are handed their requests back to back, nothing holds either
// one mid-operation: the two operations may overlap or run one after the
// other, as the scheduler has it. What these tests show is the outcome the
// user must get in either order (one winner, the other told so, one key
// file); they do not prove that an overlap took place in a given run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json request(const std::string& name, const std::vector<std::string>& args) {
    return json{{"id", 1}, {"name", name}, {"args", json(args).dump()}};
}

// The envelope {"Code", "Msg"} of one answer line.
json envelopeLine(BridgeProcess& host) {
    const json reply = json::parse(host.readLine(std::chrono::milliseconds(BridgeProcess::kAnswerTimeoutMs)));
    return json::parse(reply.at("result").get<std::string>());
}

// Both copies are handed their request before either answer is read; the
// operations are not forced to overlap (see the top of the file).
std::vector<json> bothAsked(BridgeProcess& a, BridgeProcess& b, const std::string& name,
                         const std::vector<std::string>& argsA, const std::vector<std::string>& argsB) {
    a.writeLine(request(name, argsA).dump());
    b.writeLine(request(name, argsB).dump());
    return {envelopeLine(a), envelopeLine(b)};
}

std::vector<int> codesOf(const std::vector<json>& answers) {
    std::vector<int> codes;
    for (const json& answer : answers) codes.push_back(answer.at("Code"));
    std::sort(codes.begin(), codes.end());
    return codes;
}

class TwoCopies : public ::testing::Test {
protected:
    TempDir home;

    std::size_t keyFiles() const {
        const fs::path dir = home.path() / ".mistrova" / "account" / "eth";
        if (!fs::is_directory(dir)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    // The other copy re-reads the key folder every few seconds; the limit is
    // a hang guard for a loaded machine, not a measure of the rescan.
    static void waitUntilListed(BridgeProcess& host) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (host.callTexts("doGetAccounts", {}).text().find("0x") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the other copy never listed the account";
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    // A light-cost host refuses a home that already holds keys when it
    // starts: both must be serving before either imports, or the slower one
    // quits on the other's key file.
    static void bothServing(BridgeProcess& a, BridgeProcess& b) {
        for (BridgeProcess* host : {&a, &b}) ASSERT_EQ(host->callTexts("doGetAccounts", {}).status, 0);
    }
    static int exportCode(BridgeProcess& host, const std::string& address, const std::string& password) {
        return json::parse(host.callTexts("doExportAccount", {address, password}).text()).at("Code");
    }
};

// One key imported by both copies, asked back to back: one account, whose
// password is the one of the copy that answered success; the other hears
// it exists.
TEST_F(TwoCopies, OneKeyImportedByBothCopiesMakesOneAccount) {
    BridgeProcess a(home.str());
    BridgeProcess b(home.str());
    ASSERT_NO_FATAL_FAILURE(bothServing(a, b));
    const auto answers = bothAsked(a, b, "doImportAccount", {"pass-a", "from-a", kDevKey}, {"pass-b", "from-b", kDevKey});
    EXPECT_EQ(codesOf(answers), (std::vector<int>{0, 35})) << answers[0] << answers[1];
    EXPECT_EQ(keyFiles(), 1u);
    const std::string winner = answers[0].at("Code") == 0 ? "pass-a" : "pass-b";
    const std::string loser = winner == "pass-a" ? "pass-b" : "pass-a";
    EXPECT_EQ(exportCode(a, kDevAddress, winner), 0);
    EXPECT_EQ(exportCode(b, kDevAddress, loser), 1);
}

// Both copies change one account's password from the same old one, asked
// back to back: one change wins, the other fails (its old password no
// longer opens the file), and the winner's new password opens the key in
// both copies.
TEST_F(TwoCopies, OnePasswordChangedByBothCopiesHasOneWinner) {
    // Both start on the empty home; b sees the account once its listing is
    // re-read.
    BridgeProcess a(home.str());
    BridgeProcess b(home.str());
    ASSERT_NO_FATAL_FAILURE(bothServing(a, b));
    ASSERT_EQ(json::parse(a.callTexts("doImportAccount", {"old-pass", "k", kDevKey}).text()).at("Code"), 0);
    ASSERT_NO_FATAL_FAILURE(waitUntilListed(b));
    const auto answers = bothAsked(a, b, "doChangeAccountPass", {"eth", kDevAddress, "old-pass", "new-a"},
                                {"eth", kDevAddress, "old-pass", "new-b"});
    EXPECT_EQ(codesOf(answers), (std::vector<int>{0, 1})) << answers[0] << answers[1];
    const std::string winner = answers[0].at("Code") == 0 ? "new-a" : "new-b";
    const std::string loser = winner == "new-a" ? "new-b" : "new-a";
    EXPECT_EQ(exportCode(a, kDevAddress, winner), 0);
    EXPECT_EQ(exportCode(b, kDevAddress, winner), 0);
    EXPECT_EQ(exportCode(a, kDevAddress, loser), 1);
    EXPECT_EQ(keyFiles(), 1u);
}

// One copy renames the account while the other lists it, again and again:
// each opens the settings store for the moment of its call, so they meet
// there; neither may fail or lose the name for it.
TEST_F(TwoCopies, RenamingInOneWhileTheOtherListsNeverFailsNorLosesTheName) {
    BridgeProcess a(home.str());
    BridgeProcess b(home.str());
    ASSERT_NO_FATAL_FAILURE(bothServing(a, b));
    ASSERT_EQ(json::parse(a.callTexts("doImportAccount", {"pass", "name-0", kDevKey}).text()).at("Code"), 0);
    ASSERT_NO_FATAL_FAILURE(waitUntilListed(b));
    for (int round = 1; round <= 60; ++round) {
        a.writeLine(request("doChangeAccountName", {kDevAddress, "name-" + std::to_string(round)}).dump());
        b.writeLine(request("doGetAccounts", {}).dump());
        const json renamed = envelopeLine(a);
        const json reply = json::parse(b.readLine(std::chrono::milliseconds(BridgeProcess::kAnswerTimeoutMs)));
        const json listed = json::parse(reply.at("result").get<std::string>());
        ASSERT_EQ(renamed.at("Code"), 0) << "round " << round << ": " << renamed;
        const std::string name = listed.at("accounts").at(0).at("name");
        ASSERT_TRUE(name.starts_with("name-")) << "round " << round << ": " << listed;
    }
}

}  // namespace
}  // namespace mistrova::testing
