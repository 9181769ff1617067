#include "base/secure_allocator.h"

#include <sodium.h>
#include <unistd.h>

namespace mistrova {
namespace {

std::size_t pageSize() {
    static const std::size_t size = [] {
        const long reported = sysconf(_SC_PAGESIZE);
        return reported > 0 ? static_cast<std::size_t>(reported) : std::size_t{4096};
    }();
    return size;
}

// Whole pages, so that locking or unlocking one block never touches the
// pages of another (locks do not nest: unlocking a shared page would unpin
// a neighbour that is still alive).
std::size_t wholePages(std::size_t bytes) {
    const std::size_t page = pageSize();
    if (bytes == 0) return page;
    if (bytes > std::numeric_limits<std::size_t>::max() - (page - 1)) throw std::bad_alloc();
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* secureAllocate(std::size_t bytes) {
    const std::size_t size = wholePages(bytes);
    void* block = ::operator new(size, std::align_val_t{pageSize()});
    // Over RLIMIT_MEMLOCK this fails; the block is still wiped on release.
    (void)sodium_mlock(block, size);
    return block;
}

void secureRelease(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    const std::size_t size = wholePages(bytes);
    // Zeroes first, then unlocks (and puts the pages back into core dumps).
    (void)sodium_munlock(block, size);
    // The unsized form: clang does not declare sized deallocation unless
    // asked to (-fsized-deallocation), and the aligned form needs no size.
    ::operator delete(block, std::align_val_t{pageSize()});
}

}  // namespace mistrova
