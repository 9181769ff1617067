#pragma once
// An allocator for secret buffers: each block is whole pages of its own,
// locked in memory where the limit allows (never written to swap), left out
// of core dumps, and zeroed before it is given back. A container that grows
// or copies through it leaves no copy of the secret behind in freed memory.
#include <cstddef>
#include <limits>
#include <new>

namespace mistrova {

// `bytes` rounded up to whole pages, page-aligned; never null (throws
// std::bad_alloc like operator new). Locking is best effort: over the
// process's limit the block is still wiped on release, only not pinned.
[[nodiscard]] void* secureAllocate(std::size_t bytes);
// Zeroes the block, unlocks it and frees it; `bytes` as given to secureAllocate.
void secureRelease(void* block, std::size_t bytes) noexcept;

template <class T>
struct SecureAllocator {
    using value_type = T;

    SecureAllocator() noexcept = default;
    template <class U>
    SecureAllocator(const SecureAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(secureAllocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { secureRelease(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const SecureAllocator<U>&) const noexcept { return true; }
};

}  // namespace mistrova
