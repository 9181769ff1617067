#pragma once
// The large working table of scrypt (128·r·N bytes: 256 MiB at the cost we
// write), kept between derivations. Handing out 256 MiB of fresh 4 KiB pages
// costs the kernel more than the derivation's own arithmetic, so a table is
// mapped once, advised for 2 MiB pages, kept while derivations follow each
// other and unmapped after it has been idle for a while.
//
// A fresh table's pages are faulted in by a helper thread on another core,
// from the end backwards, while the derivation writes it from the front:
// the two meet in the middle, so the kernel's cost of handing out new pages
// is split between two cores instead of stalling the derivation alone.
//
// Every table is 2 MiB-aligned, excluded from core dumps, zero in a forked
// child, and wiped (the bytes a derivation used) as soon as each derivation
// ends, before anyone else may take it. At most kMaxBuffers tables exist at
// once: a derivation that finds them all busy waits for one.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/error.h"

namespace mistrova::crypto {

class ScryptBufferPool {
public:
    // Two: the password change of the notes derives on both cores; a third
    // derivation (say, a key unlock meanwhile) waits rather than add 256 MiB.
    static constexpr std::size_t kMaxBuffers = 2;
    // An idle table is unmapped after this long. Derivations of one user
    // action come within a second or two of each other (a note's password
    // check then its record; a key's write then its read-back) and the next
    // action usually within tens of seconds; past half a minute the wallet
    // is more likely idle, and keeping 256 MiB (512 MiB after a password
    // change) resident for an idle program costs more than one fresh mapping.
    static constexpr std::chrono::milliseconds kIdleRelease{30'000};
    static constexpr std::size_t kAlignment = std::size_t{2} << 20;

    explicit ScryptBufferPool(std::chrono::milliseconds idleRelease = kIdleRelease);
    ~ScryptBufferPool();  // unmaps every table; none may be leased then
    ScryptBufferPool(const ScryptBufferPool&) = delete;
    ScryptBufferPool& operator=(const ScryptBufferPool&) = delete;

    // The one pool the program's derivations share. Never destroyed, so a
    // derivation still running while the process exits keeps its table.
    [[nodiscard]] static ScryptBufferPool& shared();

    // Exclusive use of one table of at least the asked size, until dropped.
    // Dropping it wipes the asked-for bytes, then returns the table.
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        ~Lease();
        [[nodiscard]] std::uint8_t* data() const { return data_; }
        [[nodiscard]] std::size_t size() const { return size_; }

    private:
        friend class ScryptBufferPool;
        Lease(ScryptBufferPool* pool, std::size_t slot, std::uint8_t* data, std::size_t size)
            : pool_(pool), slot_(slot), data_(data), size_(size) {}
        ScryptBufferPool* pool_;
        std::size_t slot_;
        std::uint8_t* data_;
        std::size_t size_;
    };

    // A table of `bytes` (rounded up to 2 MiB): an idle one that is large
    // enough, else a new mapping; waits while kMaxBuffers are leased. Fails
    // only when the system refuses the mapping.
    [[nodiscard]] Result<Lease> acquire(std::size_t bytes);

    struct Stats {
        std::size_t buffers = 0;      // tables mapped now
        std::size_t leased = 0;       // of which in use
        std::size_t mappedBytes = 0;  // their total size
        std::uint64_t mappings = 0;   // tables mapped since the pool began
        std::size_t waiting = 0;      // derivations waiting for a table now
    };
    [[nodiscard]] Stats stats() const;

    [[nodiscard]] std::chrono::milliseconds idleRelease() const;
    // Changes the idle time (tests wait a fraction of a second, not 30 s);
    // tables already idle longer than the new time are released at once.
    void setIdleRelease(std::chrono::milliseconds idle);

private:
    using Clock = std::chrono::steady_clock;
    struct Slot {
        std::uint8_t* base = nullptr;
        std::size_t size = 0;
        bool leased = false;
        Clock::time_point lastUse{};
        // Only while leased: the helper faulting in a fresh table's pages.
        std::thread populator;
        std::atomic<bool> stopPopulating{false};
    };

    // Tables at least this large get the page-faulting helper; below it a
    // thread costs more than the faults it would take over.
    static constexpr std::size_t kPopulateFrom = std::size_t{16} << 20;

    void release(std::size_t slot, std::uint8_t* data, std::size_t used);
    static void startPopulating(Slot& slot);
    static void stopPopulating(Slot& slot);
    [[nodiscard]] Status map(Slot& slot, std::size_t bytes);
    static void unmap(Slot& slot);
    void reap();

    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::condition_variable reaperWake_;
    std::array<Slot, kMaxBuffers> slots_{};
    std::chrono::milliseconds idle_;
    std::uint64_t mappings_ = 0;
    std::size_t waiting_ = 0;
    bool stopping_ = false;
    std::thread reaper_;  // started with the first mapping
};

// Test-only: sets the shared pool's idle time while it lives.
class ScopedScryptIdleReleaseForTests {
public:
    explicit ScopedScryptIdleReleaseForTests(std::chrono::milliseconds idle);
    ~ScopedScryptIdleReleaseForTests();
    ScopedScryptIdleReleaseForTests(const ScopedScryptIdleReleaseForTests&) = delete;
    ScopedScryptIdleReleaseForTests& operator=(const ScopedScryptIdleReleaseForTests&) = delete;

private:
    std::chrono::milliseconds previous_;
};

}  // namespace mistrova::crypto
