#pragma once
// The system's secure random source, behind a small interface so key
// generation can be driven by a fixed source in tests.
#include <cstdint>
#include <span>

namespace mistrova::crypto {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills the whole buffer. The system source cannot fail short: it aborts
    // the process rather than answer predictable bytes.
    virtual void fill(std::span<std::uint8_t> out) = 0;
};

// The operating system's cryptographic random source.
[[nodiscard]] RandomSource& systemRandom();

// Convenience over systemRandom().
void secureRandom(std::span<std::uint8_t> out);

// Makes sure libsodium is initialised; safe to call from any thread, any number of times.
void ensureSodium();

}  // namespace mistrova::crypto
