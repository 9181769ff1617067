// The pool of scrypt tables: a table comes back for the next derivation
// wiped, no more than two exist, a third derivation waits for one, idle
// tables go back to the system, and derivations on two threads at once give
// the reference results.
#include "crypto/scrypt_buffer_pool.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/hex.h"
#include "crypto/kdf.h"
#include "crypto/random.h"

namespace mistrova::crypto {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Polls until the condition holds or the deadline passes; answers the condition.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = 10s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(ScryptBufferPool, TableIsReusedAlignedAndWipedBetweenDerivations) {
    ScryptBufferPool pool;
    std::uint8_t* first = nullptr;
    {
        auto lease = pool.acquire(5 * kMiB);
        ASSERT_TRUE(lease.has_value()) << lease.error().message;
        first = lease->data();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % ScryptBufferPool::kAlignment, 0u);
        std::memset(first, 0xa5, lease->size());
    }
    auto again = pool.acquire(5 * kMiB);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->data(), first);  // the same table: no fresh pages
    EXPECT_EQ(pool.stats().mappings, 1u);
    std::vector<std::uint8_t> zeros(5 * kMiB, 0);
    EXPECT_EQ(std::memcmp(again->data(), zeros.data(), zeros.size()), 0) << "the last derivation's bytes remain";
    EXPECT_EQ(pool.stats().mappedBytes, 6 * kMiB);  // 5 MiB in whole 2 MiB units
}

TEST(ScryptBufferPool, AtMostTwoTablesAndAThirdDerivationWaits) {
    ScryptBufferPool pool;
    auto a = std::make_optional(pool.acquire(2 * kMiB));
    auto b = pool.acquire(4 * kMiB);
    ASSERT_TRUE(a->has_value() && b.has_value());
    EXPECT_NE((*a)->data(), b->data());
    std::uint8_t* freedTable = (*a)->data();

    std::atomic<bool> got{false};
    std::uint8_t* third = nullptr;
    std::thread waiter([&] {
        auto c = pool.acquire(2 * kMiB);
        ASSERT_TRUE(c.has_value());
        third = c->data();
        got = true;
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(got.load()) << "a third table was handed out";
    EXPECT_EQ(pool.stats().buffers, 2u);
    a.reset();  // the first table is returned: the waiter takes it
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(third, freedTable);
    EXPECT_EQ(pool.stats().mappings, 2u);
}

TEST(ScryptBufferPool, IdleTablesAreUnmappedAndBusyOnesKept) {
    ScryptBufferPool pool(50ms);
    auto busy = pool.acquire(2 * kMiB);
    { auto idle = pool.acquire(2 * kMiB); }
    ASSERT_TRUE(eventually([&] { return pool.stats().buffers == 1; }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(pool.stats().buffers, 1u) << "a leased table was unmapped";
    EXPECT_EQ(pool.stats().leased, 1u);
}

// A fresh table larger than the one idle replaces it instead of adding a third.
TEST(ScryptBufferPool, LargerAskReplacesASmallIdleTable) {
    ScryptBufferPool pool;
    auto held = pool.acquire(2 * kMiB);
    { auto small = pool.acquire(2 * kMiB); }
    auto large = pool.acquire(64 * kMiB);  // the page-faulting helper runs for this one
    ASSERT_TRUE(large.has_value());
    std::memset(large->data(), 0x11, large->size());  // written while the helper may still fault pages in
    EXPECT_EQ(pool.stats().buffers, 2u);
    EXPECT_EQ(pool.stats().mappedBytes, 66 * kMiB);
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return -1;
}

// Through the derivation the program runs, at the cost it writes: the
// resident size grows by the 256 MiB table and falls back once the (here
// shortened) idle time has passed.
TEST(ScryptBufferPool, ResidentSizeFallsBackAfterTheIdleTime) {
    ScopedScryptIdleReleaseForTests shortIdle(1s);
    ScryptBufferPool& pool = ScryptBufferPool::shared();
    ASSERT_TRUE(eventually([&] { return pool.stats().buffers == 0; })) << "a table of an earlier test stays";
    const long before = residentKiB();

    const std::array<std::uint8_t, 32> salt{7};
    auto key = scrypt(std::span<const std::uint8_t>(salt).first(8), salt, 262144, 8, 1, 32);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    const long during = residentKiB();
    EXPECT_GE(during - before, 200 * 1024) << "the table was not kept after the derivation";
    EXPECT_EQ(pool.stats().buffers, 1u);

    ASSERT_TRUE(eventually([&] { return pool.stats().buffers == 0; }));
    const long after = residentKiB();
    EXPECT_LE(after - before, 16 * 1024) << "before " << before << " KiB, after " << after << " KiB";
}

// Two derivations at once (the notes' password change) each get a table of
// their own and the reference result.
TEST(ScryptBufferPool, ConcurrentDerivationsMatchLibsodium) {
    ensureSodium();
    struct Run { std::string password; std::vector<std::uint8_t> key; };
    std::array<Run, 3> runs{Run{"first", {}}, Run{"second", {}}, Run{"third", {}}};
    const std::array<std::uint8_t, 16> salt{1, 2, 3};
    std::vector<std::thread> threads;
    for (Run& run : runs) {
        threads.emplace_back([&run, &salt] {
            const auto pw = std::span(reinterpret_cast<const std::uint8_t*>(run.password.data()), run.password.size());
            auto key = scrypt(pw, salt, 16384, 8, 2, 32);
            if (key) run.key.assign(key->span().begin(), key->span().end());
        });
    }
    for (auto& t : threads) t.join();
    for (const Run& run : runs) {
        std::array<std::uint8_t, 32> expected{};
        ASSERT_EQ(crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(run.password.data()),
                                                        run.password.size(), salt.data(), salt.size(), 16384, 8, 2,
                                                        expected.data(), expected.size()),
                  0);
        EXPECT_EQ(toHex(run.key), toHex(expected)) << run.password;
    }
    EXPECT_LE(ScryptBufferPool::shared().stats().buffers, ScryptBufferPool::kMaxBuffers);
}

}  // namespace
}  // namespace mistrova::crypto
