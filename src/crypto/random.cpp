#include "crypto/random.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

namespace mistrova::crypto {
namespace {

class SystemRandom final : public RandomSource {
public:
    void fill(std::span<std::uint8_t> out) override {
        ensureSodium();
        if (!out.empty()) randombytes_buf(out.data(), out.size());
    }
};

}  // namespace

void ensureSodium() {
    // sodium_init is itself thread-safe and idempotent; a failure means no
    // secure randomness at all, which nothing here can work without.
    static const bool ready = [] {
        if (sodium_init() < 0) {
            std::fputs("libsodium could not be initialised\n", stderr);
            std::abort();
        }
        return true;
    }();
    (void)ready;
}

// Threads: any; the source keeps no state of its own between fills.
RandomSource& systemRandom() {
    static SystemRandom source;
    return source;
}

void secureRandom(std::span<std::uint8_t> out) { systemRandom().fill(out); }

}  // namespace mistrova::crypto
