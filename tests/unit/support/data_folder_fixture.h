#pragma once
// A data folder of the test's own: G_DataDir points into a fresh folder (and
// the settings are English only) for the test, both are put back after it.
// DataSpaceFixture adds what the note store's tests need: key files and notes
// written at the light scrypt cost, a record snapshot and raw writes.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "accounts/keystore/scrypt_cost.h"
#include "common/config.h"
#include "common/msg.h"
#include "store/db.h"
#include "support/temp_dir.h"

namespace mistrova::testing {

class DataFolderFixture : public ::testing::Test {
protected:
    TempDir home;
    std::string savedDataDir;
    std::map<std::string, std::string> savedConfig;

    void SetUp() override {
        InitMsg();
        savedDataDir = G_DataDir;
        savedConfig = G_Config;
        G_DataDir = home.str() + "/";
        G_Config = {{"language", "en"}};
    }
    void TearDown() override {
        G_DataDir = savedDataDir;
        G_Config = savedConfig;
    }
};

class DataSpaceFixture : public DataFolderFixture {
protected:
    std::optional<accounts::keystore::ScopedScryptCostForTests> lightCost;

    void SetUp() override {
        lightCost.emplace();
        DataFolderFixture::SetUp();
    }

    std::string dbPath() const { return G_DataDir + "dataspace"; }

    // Every record as stored, key to value; the store is closed again after.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> records;
        auto db = Db::open(dbPath());
        EXPECT_TRUE(db.has_value());
        if (!db) return records;
        EXPECT_TRUE(db->forEach([&](const std::string& k, const std::string& v) {
            records[k] = v;
            return true;
        }));
        return records;
    }
    void putRaw(const std::string& key, const std::string& value) const {
        auto db = Db::open(dbPath());
        ASSERT_TRUE(db.has_value());
        ASSERT_TRUE(db->put(key, value).has_value());
    }
    static nlohmann::json parsed(const std::string& answer) { return nlohmann::json::parse(answer); }
};

}  // namespace mistrova::testing
