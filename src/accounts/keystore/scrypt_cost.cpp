/*
 * Holds the current scrypt cost in two process-wide atomics, which the scoped override replaces
 * and its destructor puts back.
 */
#include "accounts/keystore/scrypt_cost.h"

#include <atomic>

namespace mistrova::accounts::keystore {
namespace {

std::atomic<std::uint64_t> g_n{kStandardScryptCost.n};
std::atomic<std::uint64_t> g_p{kStandardScryptCost.p};

}  // namespace

ScryptCost keyFileScryptCost() { return {g_n.load(), g_p.load()}; }

ScopedScryptCostForTests::ScopedScryptCostForTests(ScryptCost cost) : previous_(keyFileScryptCost()) {
    g_n = cost.n;
    g_p = cost.p;
}

// Overlapping overrides must end in reverse order, as each restores the cost it found.
ScopedScryptCostForTests::~ScopedScryptCostForTests() {
    g_n = previous_.n;
    g_p = previous_.p;
}

}  // namespace mistrova::accounts::keystore
