// The activity journal's own rules, in process: what a listing shows of
// the stored records, which lookups a listing makes and how a mined
// replacement settles the transaction it replaced, the CSV, and which
// recipients look like a known address.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/activity/activity_csv.h"
#include "common/activity/journal.h"
#include "common/activity/known_addresses.h"
#include "common/activity/refresh.h"
#include "store/db.h"
#include "support/data_folder_fixture.h"

namespace mistrova::testing {
namespace {

using activity::ActivityRecord;

ActivityRecord recordOf(const std::string& id, const std::string& status, std::int64_t time,
                        const std::string& from = "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266") {
    ActivityRecord r;
    r.id = id;
    r.kind = "transfer";
    r.network = "Ethereum";
    r.chainId = "1";
    r.from = from;
    r.to = "0x70997970C51812dc3A010C7d01b50e0d17dc79C8";
    r.value = "1";
    r.nonce = std::to_string(time);
    r.time = time;
    r.status = status;
    return r;
}

class ActivityJournal : public DataFolderFixture {};

// The listing of an account: its records on the network only, newest first,
// the address in any letter case; a damaged or foreign value in the store
// is left out, never shown or fatal.
TEST_F(ActivityJournal, ListsOneAccountsRecordsNewestFirstAndSkipsDamagedOnes) {
    ActivityRecord polygon = recordOf("0xc", activity::kPending, 3);
    polygon.network = "Polygon";
    ASSERT_TRUE(activity::saveAll({recordOf("0xa", activity::kConfirmed, 1), recordOf("0xb", activity::kPending, 2),
                                   polygon, recordOf("0xd", activity::kPending, 4, "0x70997970C51812dc3A010C7d01b50e0d17dc79C8")}));
    {
        auto db = Db::open(activity::journalPath());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->put("tx/0xe", "{\"id\":\"0xe\""));                                   // cut short
        ASSERT_TRUE(db->put("tx/0xf", nlohmann::json{{"id", "0xf"}, {"status", "lost"}}.dump()));  // unknown status
    }
    auto all = activity::allRecords();
    ASSERT_TRUE(all);
    const auto listed = activity::accountRecords(*all, "Ethereum", "0xF39FD6E51AAD88F6F4CE6AB8827279CFFFB92266");
    std::vector<std::string> ids;
    for (const ActivityRecord& r : listed) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"0xb", "0xa"}));
}

// A broadcast the node took makes the record pending; one it refused,
// dropped (its nonce is free again); a record already settled stays so.
TEST_F(ActivityJournal, TheNodesAnswerToABroadcastMarksOnlyAnUnsentRecord) {
    ASSERT_TRUE(activity::saveAll({recordOf("0x1", activity::kUnsent, 1), recordOf("0x2", activity::kUnsent, 2),
                                   recordOf("0x3", activity::kConfirmed, 3)}));
    ASSERT_TRUE(activity::markBroadcast("0x1", true));
    ASSERT_TRUE(activity::markBroadcast("0x2", false));
    ASSERT_TRUE(activity::markBroadcast("0x3", false));
    EXPECT_FALSE(activity::markBroadcast("0x4", true)) << "no record to mark";
    const std::pair<const char*, const char*> expected[] = {
        {"0x1", activity::kPending}, {"0x2", activity::kDropped}, {"0x3", activity::kConfirmed}};
    for (const auto& [id, status] : expected) {
        auto found = activity::find(id);
        ASSERT_TRUE(found && found->has_value()) << id;
        EXPECT_EQ((*found)->status, status) << id;
    }
}

// At most twenty lookups per listing, newest first, only of open records;
// a lookup that cannot say changes nothing.
TEST(ActivityRefresh, LooksUpAtMostTwentyOpenRecordsNewestFirst) {
    std::vector<ActivityRecord> records;
    for (int i = 30; i >= 1; --i) records.push_back(recordOf("0x" + std::to_string(i), activity::kPending, i));
    records.push_back(recordOf("0xsettled", activity::kConfirmed, 0));
    records.insert(records.begin() + 1, recordOf("0xunsure", activity::kUnsent, 29));
    std::vector<std::string> asked;
    const auto changed = activity::refreshOpen(records, [&](const ActivityRecord& r) -> std::optional<std::string> {
        asked.push_back(r.id);
        if (r.id == "0xunsure") return std::nullopt;
        return std::string(activity::kConfirmed);
    });
    ASSERT_EQ(asked.size(), activity::kMaxLookups);
    EXPECT_EQ(asked.front(), "0x30");
    EXPECT_EQ(asked[1], "0xunsure");
    EXPECT_EQ(asked.back(), "0x12");
    EXPECT_EQ(changed.size(), activity::kMaxLookups - 1);
    EXPECT_EQ(records[1].status, activity::kUnsent);
    EXPECT_EQ(records.back().status, activity::kConfirmed);
    EXPECT_EQ(records[20].status, activity::kPending) << "beyond the bound: left for the next listing";
}

// A replacement mined (even one that failed) settles the transaction it
// replaced, now or on a later listing, whatever the node says of the old
// one; a replacement still pending or dropped does not.
TEST(ActivityRefresh, AMinedReplacementMarksTheOldTransactionReplaced) {
    struct Case {
        const char* label;
        const char* newStatus;  // the replacement's status, as stored or as looked up
        bool lookedUp;
        const char* oldStatus;
    };
    const Case cases[] = {
        {"mined during this listing", activity::kConfirmed, true, activity::kReplaced},
        {"mined but failed", activity::kFailed, true, activity::kReplaced},
        {"mined at an earlier listing", activity::kConfirmed, false, activity::kReplaced},
        {"still pending", activity::kPending, true, activity::kPending},
        {"dropped", activity::kDropped, true, activity::kPending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ActivityRecord replacement = recordOf("0xnew", c.lookedUp ? activity::kPending : c.newStatus, 2);
        replacement.replaces = "0xold";
        std::vector<ActivityRecord> records = {replacement, recordOf("0xold", activity::kPending, 1)};
        const auto changed = activity::refreshOpen(records, [&](const ActivityRecord& r) -> std::optional<std::string> {
            if (r.id == "0xnew") return std::string(c.newStatus);
            return std::string(activity::kPending);  // the node still holds the old one
        });
        EXPECT_EQ(records[0].status, c.newStatus);
        EXPECT_EQ(records[1].status, c.oldStatus);
        const bool oldSaved = std::any_of(changed.begin(), changed.end(), [](const ActivityRecord& r) { return r.id == "0xold"; });
        EXPECT_EQ(oldSaved, std::string(c.oldStatus) == activity::kReplaced);
    }
}

// RFC 4180: a header row, CRLF ends, a field quoted only when it holds a
// comma, a quote or a line break, its quotes doubled.
TEST(ActivityCsv, QuotesOnlyWhatNeedsQuoting) {
    ActivityRecord r = recordOf("0xa", activity::kConfirmed, 1700000000000);
    r.network = "Net, \"test\"";
    r.token = "line\r\nbreak";
    const std::string csv = activity::activityCsv({r});
    const std::string header =
        "id,kind,network,chainId,from,to,value,token,amount,nonce,maxFeePerGas,maxPriorityFeePerGas,gas,data,time,"
        "status,replaces\r\n";
    EXPECT_EQ(csv, header +
                       "0xa,transfer,\"Net, \"\"test\"\"\",1,0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266,"
                       "0x70997970C51812dc3A010C7d01b50e0d17dc79C8,1,\"line\r\nbreak\",,1700000000000,,,,,"
                       "1700000000000,confirmed,\r\n");
    EXPECT_EQ(activity::activityCsv({}), header);
}

// What a recipient is to the wallet: known (its own account, a contact, a
// past recipient: in any letter case), or unknown and perhaps a lookalike
// of a known address (same first and last four characters of the body).
TEST(KnownAddresses, ARecipientIsKnownOrResemblesAKnownAddress) {
    activity::KnownAddresses known;
    known.own = {"0x1111111111111111111111111111111111111111"};
    known.contacts = {"0xAbCd000000000000000000000000000000009876"};
    known.pastRecipients = {"7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU"};
    struct Case {
        const char* label;
        const char* recipient;
        bool known;
        const char* resembles;  // "" for none
    };
    const Case cases[] = {
        {"a contact", "0xabcd000000000000000000000000000000009876", true, ""},
        {"one's own account", "0x1111111111111111111111111111111111111111", true, ""},
        {"a past Solana recipient", "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU", true, ""},
        {"a contact's lookalike", "0xABCD5555555555555555555555555555555f9876", false,
         "0xAbCd000000000000000000000000000000009876"},
        {"a past recipient's lookalike", "7xKXzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzgAsU", false,
         "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU"},
        {"the same start, another end", "0xabcd00000000000000000000000000000000987f", false, ""},
        {"the same end, another start", "0xabce000000000000000000000000000000009876", false, ""},
        {"nothing alike", "0x2222222222222222222222222222222222222222", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto check = activity::checkRecipient(known, c.recipient);
        EXPECT_EQ(check.known, c.known);
        EXPECT_EQ(check.resembles.value_or(""), c.resembles);
        std::vector<std::string> codes;
        for (const auto& warning : activity::recipientWarnings(check)) codes.push_back(warning.code);
        std::vector<std::string> expected;
        if (!c.known) expected.push_back("new-recipient");
        if (*c.resembles) expected.push_back("lookalike");
        EXPECT_EQ(codes, expected);
    }
}

}  // namespace
}  // namespace mistrova::testing
