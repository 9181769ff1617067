/*
 * Routes operator new and delete through malloc and free, so that blocks deleted while a watch is
 * active can be searched first. The watch's constructor puts it in a thread-local pointer, release
 * reads that pointer and calls inspect, and the destructor clears it. Under AddressSanitizer the
 * replacements are compiled out and available() is false.
 */
#include "support/freed_memory_watch.h"

#include <malloc.h>
#include <string.h>

#include <cstdlib>
#include <new>

namespace mistrova::test {
namespace {

// Per thread: blocks freed by other threads are not searched.
thread_local FreedMemoryWatch* tActiveWatch = nullptr;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsOurs = false;
#else
constexpr bool kHeapIsOurs = true;
#endif

}  // namespace

FreedMemoryWatch::FreedMemoryWatch(std::vector<std::vector<std::uint8_t>> needles) : needles_(std::move(needles)) {
    tActiveWatch = this;
}

// Cleared before needles_ is destroyed; otherwise freeing the needles' own buffers would count as
// hits.
FreedMemoryWatch::~FreedMemoryWatch() { tActiveWatch = nullptr; }

bool FreedMemoryWatch::available() { return kHeapIsOurs; }

void FreedMemoryWatch::inspect(const void* block, std::size_t size) {
    for (const auto& needle : needles_) {
        if (!needle.empty() && memmem(block, size, needle.data(), needle.size()) != nullptr) {
            // A block counts once, however many needles it holds.
            ++hits_;
            return;
        }
    }
}

}  // namespace mistrova::test

#if !defined(__SANITIZE_ADDRESS__)
namespace {

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would look like exhaustion, so one byte is requested.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void release(void* block) noexcept {
    if (block == nullptr) return;
    if (auto* watch = mistrova::test::tActiveWatch) {
        // The watch's own bookkeeping must not be searched while it runs.
        mistrova::test::tActiveWatch = nullptr;
        // The usable size can exceed the requested one, so trailing bytes are searched too.
        watch->inspect(block, malloc_usable_size(block));
        mistrova::test::tActiveWatch = watch;
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
#endif
