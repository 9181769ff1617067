#include "crypto/scrypt_buffer_pool.h"

#include <sys/mman.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <string>

#include "base/secure_bytes.h"

namespace mistrova::crypto {
namespace {

std::size_t roundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels answer EINVAL and the helper stops
#endif

// Faults in a table's pages, one 2 MiB unit at a time from the end, without
// writing to them: the derivation may already be writing the same table, so
// only the kernel's populate call may touch it, never a store of ours.
void populateBackwards(std::uint8_t* base, std::size_t size, const std::atomic<bool>& stop) {
    for (std::size_t end = size; end > 0 && !stop.load(std::memory_order_relaxed);) {
        const std::size_t start = end >= ScryptBufferPool::kAlignment ? end - ScryptBufferPool::kAlignment : 0;
        if (madvise(base + start, end - start, MADV_POPULATE_WRITE) != 0) return;
        end = start;
    }
}

// Zeroes a table. On x86-64 with streaming stores, which do not first read
// each line from memory: about half the time of a plain wipe of 256 MiB.
// Those stores have an effect outside this function (the fence makes them
// visible) and are never dropped as dead; the tail goes through wipe().
void wipeTable(std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
#if defined(__x86_64__)
    if (reinterpret_cast<std::uintptr_t>(data) % 16 == 0) {
        const __m128i zero = _mm_setzero_si128();
        for (; done + 64 <= size; done += 64) {
            auto* line = reinterpret_cast<__m128i*>(data + done);
            _mm_stream_si128(line, zero);
            _mm_stream_si128(line + 1, zero);
            _mm_stream_si128(line + 2, zero);
            _mm_stream_si128(line + 3, zero);
        }
        _mm_sfence();
    }
#endif
    wipe(data + done, size - done);
}

}  // namespace

ScryptBufferPool::ScryptBufferPool(std::chrono::milliseconds idleRelease) : idle_(idleRelease) {}

ScryptBufferPool::~ScryptBufferPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    reaperWake_.notify_all();
    if (reaper_.joinable()) reaper_.join();
    for (Slot& slot : slots_) unmap(slot);
}

ScryptBufferPool& ScryptBufferPool::shared() {
    static ScryptBufferPool* pool = new ScryptBufferPool();
    return *pool;
}

ScryptBufferPool::Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), slot_(other.slot_), data_(other.data_), size_(other.size_) {
    other.pool_ = nullptr;
    other.data_ = nullptr;
    other.size_ = 0;
}

ScryptBufferPool::Lease::~Lease() {
    if (pool_ != nullptr) pool_->release(slot_, data_, size_);
}

Result<ScryptBufferPool::Lease> ScryptBufferPool::acquire(std::size_t bytes) {
    const std::size_t wanted = roundUp(bytes == 0 ? 1 : bytes, kAlignment);
    std::unique_lock lock(mutex_);
    for (;;) {
        // The smallest idle table that is large enough: no new pages at all.
        Slot* reuse = nullptr;
        Slot* empty = nullptr;
        Slot* tooSmall = nullptr;
        for (Slot& slot : slots_) {
            if (slot.leased) continue;
            if (slot.base == nullptr) {
                empty = empty ? empty : &slot;
            } else if (slot.size >= wanted) {
                if (reuse == nullptr || slot.size < reuse->size) reuse = &slot;
            } else {
                tooSmall = tooSmall ? tooSmall : &slot;
            }
        }
        Slot* chosen = reuse;
        if (chosen == nullptr && (empty != nullptr || tooSmall != nullptr)) {
            chosen = empty != nullptr ? empty : tooSmall;
            unmap(*chosen);
            if (auto mapped = map(*chosen, wanted); !mapped) return fail(mapped.error());
            if (!reaper_.joinable()) {
                try {
                    reaper_ = std::thread([this] { reap(); });
                } catch (const std::system_error&) {
                    // No thread to spare: tables are unmapped as soon as they are returned.
                }
            }
        }
        if (chosen != nullptr) {
            chosen->leased = true;
            if (chosen != reuse) startPopulating(*chosen);
            return Lease(this, static_cast<std::size_t>(chosen - slots_.data()), chosen->base, bytes);
        }
        ++waiting_;
        freed_.wait(lock);
        --waiting_;
    }
}

void ScryptBufferPool::startPopulating(Slot& slot) {
    if (slot.size < kPopulateFrom) return;
    slot.stopPopulating = false;
    try {
        slot.populator = std::thread(populateBackwards, slot.base, slot.size, std::cref(slot.stopPopulating));
    } catch (const std::system_error&) {
        // No thread to spare: the derivation faults its pages in itself.
    }
}

void ScryptBufferPool::stopPopulating(Slot& slot) {
    slot.stopPopulating = true;
    if (slot.populator.joinable()) slot.populator.join();
}

void ScryptBufferPool::release(std::size_t slot, std::uint8_t* data, std::size_t used) {
    // The table is still ours alone: the helper ends before the table may be
    // unmapped, and the wipe happens before anyone else may see it.
    stopPopulating(slots_[slot]);
    wipeTable(data, used);
    {
        std::lock_guard lock(mutex_);
        slots_[slot].leased = false;
        slots_[slot].lastUse = Clock::now();
        // Without a reaper nothing would ever unmap it: no keeping then.
        if (!reaper_.joinable()) unmap(slots_[slot]);
    }
    freed_.notify_one();
    reaperWake_.notify_all();
}

Status ScryptBufferPool::map(Slot& slot, std::size_t bytes) {
    // Over-allocate by one alignment unit and trim both ends, so the table
    // starts on a 2 MiB boundary and every 2 MiB of it can be one huge page.
    const std::size_t span = bytes + kAlignment;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        const int error = errno;
        return fail("scrypt: cannot map " + std::to_string(bytes >> 20) + " MiB of working memory: " +
                    std::strerror(error));
    }
    const auto rawAt = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = roundUp(rawAt, kAlignment);
    if (start > rawAt) munmap(raw, start - rawAt);
    const std::uintptr_t end = start + bytes;
    if (rawAt + span > end) munmap(reinterpret_cast<void*>(end), rawAt + span - end);

    auto* base = reinterpret_cast<std::uint8_t*>(start);
    // Advice only: a kernel without one of these still gives working memory.
    (void)madvise(base, bytes, MADV_HUGEPAGE);
    (void)madvise(base, bytes, MADV_DONTDUMP);
#ifdef MADV_WIPEONFORK
    (void)madvise(base, bytes, MADV_WIPEONFORK);
#endif
    slot.base = base;
    slot.size = bytes;
    ++mappings_;
    return {};
}

void ScryptBufferPool::unmap(Slot& slot) {
    if (slot.base == nullptr) return;
    munmap(slot.base, slot.size);
    slot.base = nullptr;
    slot.size = 0;
}

void ScryptBufferPool::reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> next;
        for (Slot& slot : slots_) {
            if (slot.base == nullptr || slot.leased) continue;
            const Clock::time_point due = slot.lastUse + idle_;
            if (due <= now) {
                unmap(slot);
            } else if (!next || due < *next) {
                next = due;
            }
        }
        if (next) {
            reaperWake_.wait_until(lock, *next);
        } else {
            reaperWake_.wait(lock);
        }
    }
}

ScryptBufferPool::Stats ScryptBufferPool::stats() const {
    std::lock_guard lock(mutex_);
    Stats s;
    for (const Slot& slot : slots_) {
        if (slot.base == nullptr) continue;
        ++s.buffers;
        s.mappedBytes += slot.size;
        if (slot.leased) ++s.leased;
    }
    s.mappings = mappings_;
    s.waiting = waiting_;
    return s;
}

std::chrono::milliseconds ScryptBufferPool::idleRelease() const {
    std::lock_guard lock(mutex_);
    return idle_;
}

void ScryptBufferPool::setIdleRelease(std::chrono::milliseconds idle) {
    {
        std::lock_guard lock(mutex_);
        idle_ = idle;
    }
    reaperWake_.notify_all();
}

ScopedScryptIdleReleaseForTests::ScopedScryptIdleReleaseForTests(std::chrono::milliseconds idle)
    : previous_(ScryptBufferPool::shared().idleRelease()) {
    ScryptBufferPool::shared().setIdleRelease(idle);
}

ScopedScryptIdleReleaseForTests::~ScopedScryptIdleReleaseForTests() {
    ScryptBufferPool::shared().setIdleRelease(previous_);
}

}  // namespace mistrova::crypto
