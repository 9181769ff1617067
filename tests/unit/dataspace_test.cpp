// The note store in process: what lands in the database, and that a failed
// password change leaves it exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/config.h"
#include "pageservices/dataspace.h"
#include "store/db.h"
#include "support/data_folder_fixture.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

using nlohmann::json;

// Runs the note store's operations, which answer in JSON text, and compares what they report with
// the raw records in the database. The global G_DataDir decides which folder the operations work
// on, so a test moves to another store by reassigning it. A space is initialised with a password
// before notes are saved under it. putRaw plants records the operations would not write
// themselves, and snapshot reads everything back undecrypted, so an unwanted rewrite shows even
// where the decrypted content would be the same.
const std::string kPass = "old password";
const std::string kNew = "new password";

class DataSpace : public testing::DataSpaceFixture {};

// A record that cannot be re-encrypted, placed so that the walk has already
// re-encrypted several records ("a", "b", the marker) when it meets it.
TEST_F(DataSpace, FailedPasswordChangeWritesNothing) {
    // Declared outside the block because the stored text has to outlive the database handle and
    // the temporary folder it is read from.
    std::string otherPassword;
    {
        // A well-formed record that only another password opens.
        testing::TempDir elsewhere;
        const std::string dir = G_DataDir;
        G_DataDir = elsewhere.str() + "/";
        ASSERT_EQ(parsed(DoInitDataSpace("someone else"))["Code"], 0);
        ASSERT_EQ(parsed(DoSaveDataSpace("m", "theirs", "someone else"))["Code"], 0);
        // Opened directly to get the record as stored, still encrypted. Being declared after the
        // temporary folder, the handle is closed before that folder object is destroyed.
        auto db = Db::open(G_DataDir + "dataspace");
        ASSERT_TRUE(db.has_value());
        auto stored = db->get("m");
        ASSERT_TRUE(stored.has_value() && stored->has_value());
        // Two layers are unwrapped: the outer one fails on a read error, the inner one is empty
        // when the key is absent.
        otherPassword = **stored;
        G_DataDir = dir;
    }
    json tampered = json::parse(otherPassword);
    std::string mac = tampered["mac"];
    // Picks a digit sure to differ while the text stays hex of the same length: "0a" becomes "1a",
    // "7a" becomes "0a". Only the comparison of the MAC can then fail, not its parsing.
    mac[0] = mac[0] == '0' ? '1' : '0';
    tampered["mac"] = mac;

    struct Case { const char* what; std::string record; const char* detail; };
    // An altered MAC and a wrong password expect the same message, since both show up as a MAC
    // that does not match.
    const Case cases[] = {
        {"not JSON", "garbage", "Failed:invalid JSON in encrypted record"},
        {"another password", otherPassword, "Failed:could not decrypt key with given password"},
        {"altered MAC", tampered.dump(), "Failed:could not decrypt key with given password"},
        {"unknown cipher", R"({"cipher":"rot13","ciphertext":"","cipherparams":{"iv":""},"kdf":"scrypt","kdfparams":{},"mac":""})",
         "Failed:cipher not supported: rot13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir space;
        // Each case starts in a folder of its own, so no bad record carries over to the next. The
        // trailing slash is needed because paths are built by plain concatenation, as in G_DataDir
        // + "dataspace".
        G_DataDir = space.str() + "/";
        ASSERT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
        // "z" sorts behind "m", so there is also a good record that the walk has not reached when
        // it fails.
        for (const char* name : {"a", "b", "z"}) {
            ASSERT_EQ(parsed(DoSaveDataSpace(name, std::string("content ") + name, kPass))["Code"], 0);
        }
        putRaw("m", c.record);
        // Taken after the bad record is planted, so that record too must survive unchanged.
        const auto before = snapshot();

        json answer = parsed(DoChangeSpacePass(kPass, kNew));
        EXPECT_EQ(answer["Code"], 1);
        EXPECT_EQ(answer["Msg"], c.detail);

        EXPECT_EQ(snapshot(), before);
        for (const char* name : {"a", "b", "z"}) {
            json item = parsed(DoGetDataItem(kPass, name));
            EXPECT_EQ(item["Code"], 0) << name;
            EXPECT_EQ(item["Msg"], std::string("content ") + name);
        }
        // Had the marker alone been re-encrypted, the new password would be accepted here.
        EXPECT_EQ(parsed(DoGetDataSpace(kNew))["Msg"], "Failed:Password Error");
    }
}

TEST_F(DataSpace, EveryRecordHasItsOwnSaltAndIv) {
    ASSERT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
    ASSERT_EQ(parsed(DoSaveDataSpace("one", "same words", kPass))["Code"], 0);
    ASSERT_EQ(parsed(DoSaveDataSpace("two", "same words", kPass))["Code"], 0);
    auto records = snapshot();
    // Two notes and the marker written by the initialisation.
    ASSERT_EQ(records.size(), 3u);
    json one = json::parse(records["one"]);
    json two = json::parse(records["two"]);
    // Password and content are equal, so only fresh random values can make the records differ.
    // Salt and IV are compared separately because either one alone would already change the
    // ciphertext.
    EXPECT_NE(one["kdfparams"]["salt"], two["kdfparams"]["salt"]);
    EXPECT_NE(one["cipherparams"]["iv"], two["cipherparams"]["iv"]);
    EXPECT_NE(one["ciphertext"], two["ciphertext"]);
    // The content is nowhere in the clear, and neither is the password.
    for (const auto& [key, value] : records) {
        EXPECT_EQ(value.find("same words"), std::string::npos) << key;
        EXPECT_EQ(value.find(kPass), std::string::npos) << key;
    }
}

TEST_F(DataSpace, EmptyMarkerCountsAsNotInitialised) {
    // The key exists but holds nothing. Initialisation has to overwrite it instead of reporting an
    // existing space, and the check's code then moves from 38 to 37.
    putRaw("data_space_init", "");
    EXPECT_EQ(parsed(DoCheckDataSpace())["Code"], 38);
    EXPECT_EQ(parsed(DoGetDataSpace(kPass))["Msg"], "Failed:" + GetMsgByCode(MsgCode::DataSpaceNotInitialised));
    EXPECT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
    EXPECT_EQ(parsed(DoCheckDataSpace())["Code"], 37);
    EXPECT_EQ(parsed(DoGetDataSpace(kPass))["Msg"], "{}");
}

TEST_F(DataSpace, ReservedNameLeavesTheMarkerAlone) {
    ASSERT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
    const auto before = snapshot();
    EXPECT_EQ(parsed(DoChangeDataSpace("data_space_init", "", kPass))["Code"], 19);
    EXPECT_EQ(parsed(DoDeleteDataSpace("data_space_init", kPass))["Code"], 19);
    // Saving answers 36 where change and delete answer 19. The snapshot comparison covers all
    // three calls.
    EXPECT_EQ(parsed(DoSaveDataSpace("data_space_init", "", kPass))["Code"], 36);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DataSpace, StoreThatCannotOpenIsReportedByEveryOperation) {
    // A plain file where the database folder belongs.
    std::ofstream(dbPath()) << "not a database";
    const std::string answers[] = {
        DoCheckDataSpace(),           DoInitDataSpace(kPass),          DoGetDataSpace(kPass),
        DoGetDataItem(kPass, "a"),    DoSaveDataSpace("a", "", kPass), DoChangeDataSpace("a", "", kPass),
        DoDeleteDataSpace("a", kPass), DoChangeSpacePass(kPass, kNew),
    };
    for (const std::string& text : answers) {
        json answer = parsed(text);
        EXPECT_EQ(answer["Code"], 1) << text;
        EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with("Failed:")) << text;
        // The prefix alone is not enough: it has 7 characters, so a message needs at least 8, that
        // is, some reason after the colon.
        EXPECT_GT(answer["Msg"].get<std::string>().size(), std::string("Failed:").size()) << text;
    }
}

// The one test at the cost the program really uses.
TEST_F(DataSpace, StandardCostInitialisationAndCheck) {
    // Has to come before the initialisation, because the marker records the cost it was encrypted
    // with, and that is what the test reads back.
    lightCost.reset();
    ASSERT_EQ(parsed(DoInitDataSpace(kPass))["Code"], 0);
    json marker = json::parse(snapshot().at("data_space_init"));
    EXPECT_EQ(marker["kdfparams"]["n"], 262144);
    EXPECT_EQ(marker["kdfparams"]["p"], 1);
    EXPECT_EQ(parsed(DoGetDataSpace(kPass)), json::parse(R"({"Code":0,"Msg":"{}"})"));
}

}  // namespace
}  // namespace mistrova
