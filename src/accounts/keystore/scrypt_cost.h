#pragma once
// The scrypt cost of the files the key stores (and the data space) write.
// Tests that are not about the cost may lower it through the scoped seam
// below; nothing in the program itself does.
#include <cstdint>

namespace mistrova::accounts::keystore {

struct ScryptCost {
    std::uint64_t n;
    std::uint64_t p;
};

inline constexpr ScryptCost kStandardScryptCost{262144, 1};  // 2^18: about 1 s and 256 MiB
inline constexpr ScryptCost kLightScryptCost{4096, 1};       // for tests only

// kStandardScryptCost unless a ScopedScryptCostForTests is alive.
[[nodiscard]] ScryptCost keyFileScryptCost();

// Test-only: lowers the cost returned by keyFileScryptCost() while it lives.
class ScopedScryptCostForTests {
public:
    explicit ScopedScryptCostForTests(ScryptCost cost = kLightScryptCost);
    ~ScopedScryptCostForTests();
    ScopedScryptCostForTests(const ScopedScryptCostForTests&) = delete;
    ScopedScryptCostForTests& operator=(const ScopedScryptCostForTests&) = delete;

private:
    ScryptCost previous_;
};

}  // namespace mistrova::accounts::keystore
