// The notes' password change shared out between two threads: every record
// re-encrypted, and with several bad records the answer names the first in
// key order, as one walk would, and nothing is written.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "pageservices/dataspace.h"
#include "support/data_folder_fixture.h"

namespace mistrova {
namespace {

using nlohmann::json;

const std::string kPass = "old password";
const std::string kNew = "new password";

class DataSpacePasswordChange : public testing::DataSpaceFixture {
protected:
    static std::string noteName(int i) { return "note " + std::to_string(100 + i); }

    void fill(int notes) {
        ASSERT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
        for (int i = 0; i < notes; ++i) {
            ASSERT_EQ(parsed(DoSaveDataSpace(noteName(i), "content " + std::to_string(i), kPass))["Code"], 0);
        }
    }
};

TEST_F(DataSpacePasswordChange, EveryRecordIsReencrypted) {
    fill(21);  // with the marker 22 records: both threads take many
    const auto before = snapshot();
    EXPECT_EQ(parsed(DoChangeSpacePass(kPass, kNew)), json::parse(R"({"Code":0,"Msg":"Success"})"));
    const auto after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, value] : after) EXPECT_NE(value, before.at(key)) << key << " kept its old record";
    for (int i = 0; i < 21; ++i) {
        json item = parsed(DoGetDataItem(kNew, noteName(i)));
        EXPECT_EQ(item["Code"], 0) << noteName(i);
        EXPECT_EQ(item["Msg"], "content " + std::to_string(i));
    }
    EXPECT_EQ(parsed(DoGetDataSpace(kPass))["Msg"], "Failed:Password Error");
}

// Two bad records side by side: the first fails only after its derivation
// (an altered MAC), the second at once (not JSON), so the other thread
// usually meets the second failure first. The answer still names the first
// in key order, as one walk would. Repeated, as the timing varies.
TEST_F(DataSpacePasswordChange, FirstBadRecordInKeyOrderIsReportedAndNothingWritten) {
    fill(10);
    json altered = json::parse(snapshot().at(noteName(3)));
    std::string mac = altered["mac"];
    mac[0] = mac[0] == '0' ? '1' : '0';
    altered["mac"] = mac;
    putRaw("note 104x", altered.dump());
    putRaw("note 104y", "garbage");
    const auto before = snapshot();
    for (int run = 0; run < 4; ++run) {
        json answer = parsed(DoChangeSpacePass(kPass, kNew));
        EXPECT_EQ(answer["Code"], 1);
        EXPECT_EQ(answer["Msg"], "Failed:could not decrypt key with given password") << "run " << run;
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(parsed(DoGetDataItem(kPass, noteName(9)))["Msg"], "content 9");
}

}  // namespace
}  // namespace mistrova
