// Start-up of both chains: their folders and key stores.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "accounts/keystore/scrypt_cost.h"
#include "chainaccounts/chain_kinds.h"
#include "key_test_support.h"
#include "support/host_answers.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

using testing::modeOf;

// Opens the accounts tree under a temporary home and checks what then exists: the folders and
// their modes, the paths reported per chain, and the key stores. The two accessors look their
// object up anew at each call, so what openAccounts or open has set is read back through them.
chainaccounts::ChainAccounts& eth() { return chainaccounts::accountsOf(chainaccounts::ChainKind::Eth); }
chainaccounts::ChainAccounts& sol() { return chainaccounts::accountsOf(chainaccounts::ChainKind::Sol); }

TEST(ChainInit, MakesPrivateFoldersAndOpensBothStores) {
    accounts::keystore::ScopedScryptCostForTests light;
    testing::TempDir home;
    const std::string dir = home.str() + "/.mistrova";
    std::filesystem::create_directory(dir);
    chainaccounts::openAccounts(dir);

    EXPECT_EQ(eth().accountdir(), dir + "/account/eth/");
    EXPECT_EQ(sol().accountdir(), dir + "/account/sol/");
    EXPECT_EQ(eth().exportdir(), dir + "/export/");
    EXPECT_EQ(sol().exportdir(), dir + "/export/");
    for (const char* sub : {"/account", "/account/eth", "/account/sol", "/export"}) {
        EXPECT_EQ(modeOf(dir + sub), 0700u) << sub;
    }
    ASSERT_NE(eth().keyStore(), nullptr);
    ASSERT_NE(sol().keyStore(), nullptr);
    // The key store reports its folder without the trailing slash that accountdir() carries, so
    // the two texts are not interchangeable.
    EXPECT_EQ(eth().keyStore()->keyDir(), dir + "/account/eth");
    auto account = sol().keyStore()->NewAccount("pw");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(std::filesystem::path((*account)->GetUrl().Path).parent_path(), dir + "/account/sol");
}

TEST(ChainInit, NoStoreWhenTheFoldersCannotBeMade) {
    testing::TempDir home;
    const std::string dir = home.str() + "/.mistrova";
    std::filesystem::create_directory(dir);
    // The unnamed stream is closed at the end of this statement, so a regular file named account
    // is on disk before open runs.
    std::ofstream(dir + "/account") << "a file where the folder belongs";
    keytest::CapturedDiagnostics diag;
    eth().open(dir);
    // A failed open must leave a null store, which callers can test for, and not one without a
    // folder.
    EXPECT_EQ(eth().keyStore(), nullptr);
    ASSERT_EQ(diag.lines.size(), 1u);
    // The accounts root itself is blocked, so its own line is the one written.
    EXPECT_EQ(diag.lines[0].rfind("create accountsRoot dir error:", 0), 0u) << diag.lines[0];
}

}  // namespace
}  // namespace mistrova
