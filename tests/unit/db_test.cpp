// The stores behind settings, names, contracts and notes on a damaged disk:
// a damaged store is an error, never an emptied or an altered one.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/db.h"
#include "support/temp_dir.h"

namespace mistrova {
namespace {

namespace fs = std::filesystem;

// Text that does not compress, so that its bytes stand in a table as written.
std::string incompressible(unsigned seed) {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < 64; ++i) text.push_back(kAlphabet[random() % (sizeof(kAlphabet) - 1)]);
    return text;
}

std::set<std::string> tablesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".ldb") names.insert(entry.path().filename().string());
    }
    return names;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DamagedStore : public ::testing::Test {
protected:
    testing::TempDir dir;
    fs::path folder = dir.path() / "store";
    const std::vector<std::pair<std::string, std::string>> records{
        {"a", incompressible(1)}, {"b", incompressible(2)}, {"c", incompressible(3)}};

    // Writes the records and opens the store once more, which moves them
    // from the log into a table, as the program's next call would.
    void SetUp() override {
        {
            auto db = Db::open(folder.string());
            ASSERT_TRUE(db) << db.error().message;
            for (const auto& [key, value] : records) ASSERT_TRUE(db->put(key, value));
        }
        auto again = Db::open(folder.string());
        ASSERT_TRUE(again) << again.error().message;
        ASSERT_FALSE(tablesIn(folder).empty());
    }
};

// Without the file that names the manifest, a store that holds tables is
// refused; it is not started afresh, which would delete the tables.
TEST_F(DamagedStore, AMissingCurrentFileIsAnErrorAndDeletesNothing) {
    const auto before = tablesIn(folder);
    ASSERT_TRUE(fs::remove(folder / "CURRENT"));
    auto db = Db::open(folder.string());
    EXPECT_FALSE(db.has_value()) << "opened as an empty store";
    EXPECT_EQ(tablesIn(folder), before);

    // The same without its tables but with a log that holds the records:
    // refused too.
    const fs::path logged = dir.path() / "logged";
    {
        auto db = Db::open(logged.string());
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(db->put("k", "v"));
    }
    ASSERT_TRUE(fs::remove(logged / "CURRENT"));
    EXPECT_FALSE(Db::open(logged.string()).has_value()) << "a log's records dropped";
}

// What a kill leaves while LevelDB makes a new store, before the file naming
// its manifest is in place: no record, so the folder becomes a new store
// (refusing it would refuse every later write there, such as every send's
// record in the activity journal).
TEST(UnfinishedStore, WhatAKilledCreationLeavesBecomesANewStore) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const std::string halfManifest("\x57\xfb\x80\x8b\x24\x00\x01\x01\x1a", 9);
    const Case cases[] = {
        {"the lock alone", {{"LOCK", ""}}},
        {"an empty manifest", {{"LOCK", ""}, {"MANIFEST-000001", ""}}},
        {"half a manifest", {{"LOCK", ""}, {"MANIFEST-000001", halfManifest}}},
        {"a manifest and the temporary file naming it", {{"LOCK", ""}, {"MANIFEST-000001", halfManifest},
                                                         {"000001.dbtmp", "MANIFEST-000001\n"}}},
        {"an empty log", {{"LOCK", ""}, {"MANIFEST-000001", halfManifest}, {"000003.log", ""}, {"LOG", "started"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::TempDir dir;
        const fs::path folder = dir.path() / "store";
        fs::create_directories(folder);
        for (const auto& [name, bytes] : c.files) std::ofstream(folder / name, std::ios::binary) << bytes;
        {
            auto made = Db::open(folder.string());
            ASSERT_TRUE(made) << made.error().message;
            EXPECT_TRUE(made->put("k", "v"));
        }
        auto again = Db::open(folder.string());
        ASSERT_TRUE(again) << again.error().message;
        auto value = again->get("k");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->value_or(""), "v");
    }
}

// One flipped byte in a table is a checksum error on every read of it, not
// a record with another value.
TEST_F(DamagedStore, AFlippedByteIsACorruptionErrorNotAnotherValue) {
    const std::string& value = records[1].second;
    bool flipped = false;
    for (const auto& name : tablesIn(folder)) {
        std::string bytes = readAll(folder / name);
        const auto at = bytes.find(value);
        if (at == std::string::npos) continue;
        bytes[at + value.size() / 2] ^= 0x01;
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
        flipped = true;
    }
    ASSERT_TRUE(flipped) << "the value was not found as written in a table";

    auto db = Db::open(folder.string());
    ASSERT_TRUE(db) << db.error().message;
    auto read = db->get("b");
    ASSERT_FALSE(read.has_value()) << "read back as " << (read && *read ? **read : std::string("nothing"));
    EXPECT_NE(read.error().message.find("Corruption"), std::string::npos) << read.error().message;
    auto listed = db->forEach([](const std::string&, const std::string&) { return true; });
    EXPECT_FALSE(listed.has_value());
}

// Whether the file watched by `watch` was opened within the limit (a hang
// guard: the opener is expected right away).
bool openedWithin(int watch, std::chrono::milliseconds limit) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(limit.count())) != 1) return false;
    alignas(inotify_event) char events[4096];
    return ::read(watch, events, sizeof events) > 0;
}

// A store held by another opener for a moment is waited for; one held on
// is refused with the lock error once the wait is over.
TEST(StoreLock, AMomentaryHolderIsWaitedForAndAPersistentOneRefused) {
    testing::TempDir dir;
    const std::string folder = (dir.path() / "store").string();
    {
        auto holder = Db::open(folder);
        ASSERT_TRUE(holder) << holder.error().message;
        ASSERT_TRUE(holder->put("k", "v"));
        // Every try to take the store opens its lock file: the holder lets go
        // as soon as the waiter has found the store held, not after a guess
        // at how long the waiter takes to get there.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, (folder + "/LOCK").c_str(), IN_OPEN), 0);
        std::atomic<bool> waiterTried{false};
        std::thread release([&waiterTried, watch, held = std::move(*holder)]() mutable {
            waiterTried = openedWithin(watch, std::chrono::minutes(1));
            Db let_go = std::move(held);
        });
        auto waiter = Db::open(folder);
        release.join();
        ::close(watch);
        EXPECT_TRUE(waiterTried.load()) << "the waiter never tried the held store";
        ASSERT_TRUE(waiter) << waiter.error().message;
        EXPECT_EQ(waiter->get("k").value(), std::optional<std::string>("v"));
    }
    auto holder = Db::open(folder);
    ASSERT_TRUE(holder);
    auto refused = Db::open(folder);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.starts_with("IO error: lock ")) << refused.error().message;
}

}  // namespace
}  // namespace mistrova
