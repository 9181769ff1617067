#pragma once
// Watches the heap blocks this thread frees for secret bytes: a working
// buffer freed without being wiped still holds what it held, for anyone who
// reads the heap (a core file, a swapped page, a later bug) to find.
//
// The test program's operator new and delete are replaced by malloc and free
// so that every freed block can be searched before it goes back. Under
// AddressSanitizer, which owns the heap, the watch is not available.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mistrova::test {

class FreedMemoryWatch {
public:
    // Counts the freed blocks that hold any of the needles (non-empty).
    explicit FreedMemoryWatch(std::vector<std::vector<std::uint8_t>> needles);
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

    [[nodiscard]] static bool available();
    [[nodiscard]] std::size_t hits() const { return hits_; }

    // Called by the replaced operator delete; allocates nothing.
    void inspect(const void* block, std::size_t size);

private:
    std::vector<std::vector<std::uint8_t>> needles_;
    std::size_t hits_ = 0;
};

}  // namespace mistrova::test
