// The pool of scrypt tables: a table comes back for the next derivation
// wiped, no more than two exist, a third derivation waits for one, idle
// tables go back to the system, and derivations on two threads at once give
// the reference results. What a table costs in time and resident memory is
// reported by the benchmarks (bench/scrypt_pool_bench.cpp), not judged here.
#include "crypto/scrypt_buffer_pool.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/hex.h"
#include "crypto/kdf.h"
#include "crypto/random.h"
#include "crypto/romix.h"

namespace mistrova::crypto {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Polls until the condition holds; false when it never did. The deadline is
// a hang guard for a loaded machine, never a measure of the pool.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = 60s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// How many bytes of [start, start + size) the process has mapped now, from
// the kernel's own list of this process's mappings (whatever the allocator
// keeps or holds back, the pool's tables are mappings of their own).
std::size_t mappedBytesWithin(const std::uint8_t* start, std::size_t size) {
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const auto to = from + size;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::size_t mapped = 0;
    while (std::getline(maps, line)) {
        std::istringstream range(line);
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        range >> std::hex >> begin >> dash >> end;
        if (dash != '-') continue;
        const auto low = std::max(begin, from);
        const auto high = std::min(end, to);
        if (low < high) mapped += high - low;
    }
    return mapped;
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
    // The waiter has asked and found both tables leased.
    ASSERT_TRUE(eventually([&] { return pool.stats().waiting == 1; })) << "the third derivation never waited";
    EXPECT_FALSE(got.load()) << "a third table was handed out";
    EXPECT_EQ(pool.stats().buffers, 2u);
    a.reset();  // the first table is returned: the waiter takes it
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(third, freedTable);
    EXPECT_EQ(pool.stats().mappings, 2u);
}

// The leased table was never returned, so it was past the idle time (by its
// last use) in the very pass of the reaper that unmapped the idle one: once
// the idle table has gone, the busy one has been looked at and kept.
TEST(ScryptBufferPool, IdleTablesAreUnmappedAndBusyOnesKept) {
    ScryptBufferPool pool(50ms);
    auto busy = pool.acquire(2 * kMiB);
    ASSERT_TRUE(busy.has_value());
    { auto idle = pool.acquire(2 * kMiB); }
    ASSERT_TRUE(eventually([&] { return pool.stats().buffers < 2; })) << "the idle table was never unmapped";
    EXPECT_EQ(pool.stats().buffers, 1u) << "a leased table was unmapped";
    EXPECT_EQ(pool.stats().leased, 1u);
    EXPECT_EQ(mappedBytesWithin(busy->data(), busy->size()), busy->size());
    std::memset(busy->data(), 0x5a, busy->size());  // still ours to write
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

// Through the derivation the program runs: the table it used stays mapped
// after the derivation (the next one finds it) and is unmapped once the idle
// time has passed. Judged by the kernel's list of mappings, so an allocator
// that keeps freed memory (a sanitizer's quarantine) does not change it.
TEST(ScryptBufferPool, TheDerivationsTableIsUnmappedAfterTheIdleTime) {
    ScryptBufferPool& pool = ScryptBufferPool::shared();
    // Tables idle from earlier derivations go at once; then nothing is
    // released while we look (the program's idle time comes back at the end).
    ScopedScryptIdleReleaseForTests dropIdle(0ms);
    ASSERT_TRUE(eventually([&] { return pool.stats().buffers == pool.stats().leased; }));
    ASSERT_EQ(pool.stats().buffers, 0u) << "a derivation of another test still runs";
    pool.setIdleRelease(24h);

    const std::uint64_t n = 16384;
    const std::uint64_t r = 8;  // a 16 MiB table: large enough for the page-faulting helper
    const std::array<std::uint8_t, 32> salt{7};
    auto key = scrypt(std::span<const std::uint8_t>(salt).first(8), salt, n, r, 1, 32);
    ASSERT_TRUE(key.has_value()) << key.error().message;
    ASSERT_EQ(pool.stats().buffers, 1u) << "the table was not kept after the derivation";
    const std::uint64_t mapped = pool.stats().mappings;

    // The same table, leased once more only to learn where it is.
    std::uint8_t* table = nullptr;
    {
        auto again = pool.acquire(romixTableBytes(r, n));
        ASSERT_TRUE(again.has_value());
        table = again->data();
    }
    ASSERT_EQ(pool.stats().mappings, mapped) << "a new table instead of the derivation's";
    const std::size_t size = pool.stats().mappedBytes;
    EXPECT_EQ(mappedBytesWithin(table, size), size) << "the kept table is not mapped";

    pool.setIdleRelease(50ms);
    ASSERT_TRUE(eventually([&] { return pool.stats().buffers == 0; })) << "the idle table was never released";
    EXPECT_EQ(mappedBytesWithin(table, size), 0u) << "the released table is still mapped";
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
