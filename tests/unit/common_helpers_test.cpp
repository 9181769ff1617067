// Contract-file listing and the search of a database's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/fs.h"
#include "common/files.h"
#include "store/db.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

// Checks the file helpers and the key-value store against real files, each test in a temporary
// folder of its own. The listing tests fill a folder with touch and compare the names that come
// back. The database tests write through one handle and read back by value, by walk or by key, and
// the handle locks its folder for as long as it lives.
void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

TEST(GetFilesName, KeepsPlainFilesWithTheExactSuffix) {
    testing::TempDir dir;
    touch(dir.path() / "a.abi");
    touch(dir.path() / "b.ABI");
    touch(dir.path() / "c.bin");
    // The name matches but it is a folder, so it must be missing from the result.
    std::filesystem::create_directory(dir.path() / "d.abi");

    auto abi = GetFilesName(dir.str(), ".abi");
    ASSERT_TRUE(abi);
    EXPECT_EQ(*abi, std::vector<std::string>{"a.abi"});
    auto bin = GetFilesName(dir.str(), ".bin");
    ASSERT_TRUE(bin);
    EXPECT_EQ(*bin, std::vector<std::string>{"c.bin"});
    auto none = GetFilesName(dir.str(), ".sol");
    ASSERT_TRUE(none);
    // No match is a success with an empty list; only a folder that cannot be read gives an error.
    EXPECT_TRUE(none->empty());
}

// A link that leads nowhere (or into itself) is one entry that is not a
// folder; it must not fail the listing of every other file.
TEST(GetFilesName, DanglingLinksDoNotHideTheOtherFiles) {
    testing::TempDir dir;
    touch(dir.path() / "token.abi");
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.abi");
    // Following this link never ends, which the system reports as a different error from the
    // missing target above.
    std::filesystem::create_symlink(dir.path() / "loop.abi", dir.path() / "loop.abi");
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_directory_symlink(dir.path() / "sub", dir.path() / "folderlink.abi");

    auto abi = GetFilesName(dir.str(), ".abi");
    ASSERT_TRUE(abi) << abi.error().message;
    // The order in which a folder yields its entries is not fixed, so the names are sorted before
    // the comparison.
    std::sort(abi->begin(), abi->end());
    // A link to a folder leads to a folder and is left out like one.
    EXPECT_EQ(*abi, (std::vector<std::string>{"dangling.abi", "loop.abi", "token.abi"}));
}

TEST(GetFilesName, AMissingFolderIsAnError) {
    testing::TempDir dir;
    auto result = GetFilesName(dir.str() + "/missing", ".abi");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("missing"), std::string::npos);
}

TEST(IsExist, FindsValuesNotKeys) {
    testing::TempDir dir;
    auto db = Db::open(dir.str() + "/db");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->put("0xabc", "alice"));
    ASSERT_TRUE(db->put("config", R"({"language":"en"})"));
    EXPECT_TRUE(IsExist(*db, "alice"));
    EXPECT_FALSE(IsExist(*db, "0xabc"));
    EXPECT_FALSE(IsExist(*db, "Alice"));
    // The whole value has to match: a prefix or another letter case does not count.
    EXPECT_FALSE(IsExist(*db, "alic"));
}

TEST(Db, BatchWritesAllOrNothingAndWalksInKeyOrder) {
    testing::TempDir dir;
    auto db = Db::open(dir.str() + "/db");
    ASSERT_TRUE(db);
    // The first list holds the pairs to put, the second the keys to remove. The keys go in as b,
    // a, c to show that the walk sorts them.
    ASSERT_TRUE(db->write({{{"b", "2"}, {"a", "1"}, {"c", "3"}}, {}}));
    // One batch puts d and removes b, which leaves a, c and d.
    ASSERT_TRUE(db->write({{{"d", "4"}}, {"b"}}));
    std::vector<std::string> keys;
    ASSERT_TRUE(db->forEach([&](const std::string& k, const std::string&) { keys.push_back(k); return true; }));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "d"}));
    auto missing = db->get("b");
    // An absent key is a successful read without a value, so both levels have to be checked.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());
}

TEST(Db, ASecondOpenOfTheSameFolderFails) {
    testing::TempDir dir;
    auto first = Db::open(dir.str() + "/db");
    ASSERT_TRUE(first);
    auto second = Db::open(dir.str() + "/db");
    EXPECT_FALSE(second);
}

TEST(MakePrivateDir, MakesOwnerOnlyFoldersAndRefusesAFileInTheWay) {
    testing::TempDir dir;
    const std::string folder = dir.str() + "/made";
    ASSERT_TRUE(makePrivateDir(folder));
    // The mask drops the set-id and sticky bits, so only the nine access bits are compared.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(makePrivateDir(folder));  // already there
    touch(dir.path() / "file");
    auto blocked = makePrivateDir(dir.str() + "/file");
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().message.find("not a directory"), std::string::npos);
    EXPECT_FALSE(makePrivateDir(dir.str() + "/file/"));  // a trailing slash must not hide it
    // Only the last folder of a path is made; a missing parent is an error.
    EXPECT_FALSE(makePrivateDir(dir.str() + "/missing/deeper"));
}

}  // namespace
}  // namespace mistrova
