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

    // A folder that holds nothing yet (or only what an unfinished start
    // leaves) still becomes a new store.
    const fs::path fresh = dir.path() / "fresh";
    fs::create_directories(fresh);
    std::ofstream(fresh / "LOCK").put('\0');
    auto made = Db::open(fresh.string());
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_TRUE(made->put("k", "v"));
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
