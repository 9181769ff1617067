// Start-up of both chains: their folders and key stores.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "accounts/keystore/scrypt_cost.h"
#include "ethchain/init.h"
#include "key_test_support.h"
#include "solchain/init.h"
#include "support/host_answers.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

using testing::modeOf;

TEST(ChainInit, MakesPrivateFoldersAndOpensBothStores) {
    accounts::keystore::ScopedScryptCostForTests light;
    testing::TempDir home;
    const std::string dir = home.str() + "/.mistrova";
    std::filesystem::create_directory(dir);
    ethchain::Init(dir);
    solchain::Init(dir);

    EXPECT_EQ(ethchain::accountdir(), dir + "/account/eth/");
    EXPECT_EQ(solchain::accountdir(), dir + "/account/sol/");
    EXPECT_EQ(ethchain::exportdir(), dir + "/export/");
    EXPECT_EQ(solchain::exportdir(), dir + "/export/");
    for (const char* sub : {"/account", "/account/eth", "/account/sol", "/export"}) {
        EXPECT_EQ(modeOf(dir + sub), 0700u) << sub;
    }
    ASSERT_NE(ethchain::keyStore(), nullptr);
    ASSERT_NE(solchain::keyStore(), nullptr);
    EXPECT_EQ(ethchain::keyStore()->keyDir(), dir + "/account/eth");
    auto account = solchain::keyStore()->NewAccount("pw");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(std::filesystem::path((*account)->GetUrl().Path).parent_path(), dir + "/account/sol");
}

TEST(ChainInit, NoStoreWhenTheFoldersCannotBeMade) {
    testing::TempDir home;
    const std::string dir = home.str() + "/.mistrova";
    std::filesystem::create_directory(dir);
    std::ofstream(dir + "/account") << "a file where the folder belongs";
    keytest::CapturedDiagnostics diag;
    ethchain::Init(dir);
    EXPECT_EQ(ethchain::keyStore(), nullptr);
    ASSERT_EQ(diag.lines.size(), 1u);
    // The accounts root itself is blocked, so its own line is the one written.
    EXPECT_EQ(diag.lines[0].rfind("create accountsRoot dir error:", 0), 0u) << diag.lines[0];
}

}  // namespace
}  // namespace mistrova
