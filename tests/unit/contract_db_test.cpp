// The contract registry shared by both chains: the import record, keys per
// network, and records that are not what we wrote.
#include <gtest/gtest.h>

#include "common/config.h"
#include "common/contracts/contract_db.h"
#include "store/db.h"
#include "support/data_folder_fixture.h"

namespace mistrova::contracts {
namespace {

// Checks how contract records are read, stored and listed. An import request must be a JSON object
// whose known fields are texts; null counts as empty and unknown fields are ignored. The registry
// tests then store under keys made of the network number, an underscore and the address, and
// compare the whole listing of a network.
TEST(ContractRecord, ImportRequest) {
    auto full = parseImportRequest(R"({"type":"ERC20","address":"0xabc","name":null,"from":"0x1","extra":5})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->type, "ERC20");
    EXPECT_EQ(full->address, "0xabc");
    EXPECT_EQ(full->name, "");
    EXPECT_EQ(full->from, "0x1");
    for (const char* bad : {"", "null", "[]", "\"x\"", R"({"name":5})", R"({"address":["0x"]})", "{"}) {
        EXPECT_FALSE(parseImportRequest(bad)) << bad;
    }
}

class ContractRegistry : public testing::DataFolderFixture {};

TEST_F(ContractRegistry, EachNetworkSeesOnlyItsOwnKeys) {
    EXPECT_EQ(contractsAnswer(1), R"({"contracts":null})");  // no database yet
    // Position 1 is right behind the opening brace, so the answer has to begin with Code 0.
    ASSERT_EQ(storeContractAnswer(1, {"ERC20", "0xa", "one"}).find(R"("Code":0)"), 1u);
    ASSERT_EQ(storeContractAnswer(10, {"ERC20", "0xa", "ten"}).find(R"("Code":0)"), 1u);
    ASSERT_EQ(storeContractAnswer(1, {"Other", "0xb", "bad \xff name"}).find(R"("Code":0)"), 1u);
    // The byte 0xFF is not valid UTF-8 and is listed as the replacement character, so the answer
    // stays valid JSON.
    EXPECT_EQ(contractsAnswer(1), R"({"contracts":[{"type":"ERC20","address":"0xa","name":"one"},)"
                                  R"({"type":"Other","address":"0xb","name":"bad )" "\xEF\xBF\xBD" R"( name"}]})");
    EXPECT_EQ(contractsAnswer(10), R"({"contracts":[{"type":"ERC20","address":"0xa","name":"ten"}]})");
    // The key of network 10 contains "0_", so a match inside the key would wrongly list that
    // record here.
    EXPECT_EQ(contractsAnswer(0), R"({"contracts":null})");

    // Replaced in place; deletion takes the exact key only.
    ASSERT_EQ(storeContractAnswer(1, {"ERC20", "0xa", "renamed"}).find(R"("Code":0)"), 1u);
    // No record has this spelling, and deleting an absent key still answers Code 0.
    ASSERT_EQ(deleteContractAnswer(1, "0xB").find(R"("Code":0)"), 1u);
    ASSERT_EQ(deleteContractAnswer(1, "0xb").find(R"("Code":0)"), 1u);
    EXPECT_EQ(contractsAnswer(1), R"({"contracts":[{"type":"ERC20","address":"0xa","name":"renamed"}]})");
}

TEST_F(ContractRegistry, RecordsThatDoNotDecodeKeepWhatCanBeRead) {
    {
        // The inner block closes this handle before contractsAnswer runs, since a folder that is
        // already open cannot be opened a second time.
        auto db = Db::open(G_DataDir + "contract");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->put("3_0x1", "not json"));
        ASSERT_TRUE(db->put("3_0x2", R"({"type":7,"address":"0x2","name":"kept"})"));
        ASSERT_TRUE(db->put("3", R"({"address":"no separator"})"));
        ASSERT_TRUE(db->put("x3_0x3", R"({"address":"foreign key"})"));
        ASSERT_TRUE(db->put("-3_0x4", R"({"address":"signed key"})"));
    }
    // The key "3" sorts before "3_0x1" and counts as network 3 although it has no separator. Text
    // that is not JSON gives an entry with three empty fields, while a type of 7 empties that
    // field alone. Keys starting with "x3" or "-3" belong to no entry here.
    EXPECT_EQ(contractsAnswer(3), R"({"contracts":[{"type":"","address":"no separator","name":""},)"
                                  R"({"type":"","address":"","name":""},)"
                                  R"({"type":"","address":"0x2","name":"kept"}]})");
}

}  // namespace
}  // namespace mistrova::contracts
