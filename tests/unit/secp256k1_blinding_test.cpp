// The process's secp256k1 context is blinded with a seed from the random
// source; the seed decides the blinding and must not stay behind on the
// stack once the context is made (a core file or a later read of stale
// stack would hand it over).
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdlib>

#include "crypto/secp256k1.h"
#include "key_test_support.h"
#include "support/dev_keys.h"

namespace mistrova::crypto {
namespace {

// A random source whose every answer is the same recognisable bytes, so the
// seed can be searched for afterwards.
std::uint8_t patternByte(std::size_t i) { return static_cast<std::uint8_t>(0xa5 ^ (i * 29 + 7)); }
const char* patternName() { return "pattern"; }
std::uint32_t patternRandom() { return 0x5a5a5a5a; }
void patternBuf(void* const out, const std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = patternByte(i);
}
randombytes_implementation patternSource = {patternName, patternRandom, nullptr, nullptr, patternBuf, nullptr};

constexpr std::size_t kPad = 4096;
constexpr std::size_t kScan = 32 * 1024;

// Makes the context (its first use) well below this frame, so the frames
// of the call are dead stack by the time it is searched.
[[gnu::noinline]] void firstUseBelowAPad(const std::vector<std::uint8_t>& secret) {
    volatile std::uint8_t pad[kPad] = {};
    pad[0] = 1;
    (void)secp256k1PublicKey(secret);
    pad[kPad - 1] = pad[0];
}

// Whether the first 16 bytes of the seed are anywhere in the dead stack
// below this frame. Reads through a volatile pointer, calls nothing.
[[gnu::noinline]] bool seedLeftOnTheStack() {
    volatile std::uint8_t here = 0;
    const volatile std::uint8_t* top = &here;
    for (std::size_t offset = 64; offset < kScan; ++offset) {
        const volatile std::uint8_t* at = top - offset;
        std::size_t matched = 0;
        while (matched < 16 && at[matched] == patternByte(matched)) ++matched;
        if (matched == 16) return true;
    }
    return false;
}

// The control: bytes a returned frame left unwiped are found.
[[gnu::noinline]] void leaveThePattern() {
    volatile std::uint8_t unwiped[32] = {};
    for (std::size_t i = 0; i < 32; ++i) unwiped[i] = patternByte(i);
}
[[gnu::noinline]] void leaveThePatternBelowAPad() {
    volatile std::uint8_t pad[kPad] = {};
    pad[0] = 1;
    leaveThePattern();
    pad[kPad - 1] = pad[0];
}

TEST(Secp256k1Blinding, TheSeedIsWipedOnceTheContextIsMade) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer moves frames off the stack";
#else
    // A fresh process: the context of this one may already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> secret = keytest::unhex(testing::kDevKey);
    EXPECT_EXIT(
        {
            randombytes_set_implementation(&patternSource);
            firstUseBelowAPad(secret);
            std::_Exit(seedLeftOnTheStack() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "exit code 3: the blinding seed was found on the stack";
    EXPECT_EXIT(
        {
            leaveThePatternBelowAPad();
            std::_Exit(seedLeftOnTheStack() ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "")
        << "the search finds an unwiped frame";
#endif
}

}  // namespace
}  // namespace mistrova::crypto
