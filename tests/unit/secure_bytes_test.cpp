// Secret buffers live in pages of their own that are kept out of core dumps
// and, within the process's lock limit, out of swap — also after they grow.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/secure_allocator.h"
#include "base/secure_bytes.h"

namespace mistrova {
namespace {

// The kernel's flags ("VmFlags: rd wr mr mw me lo dd …") of the mapping that
// holds `address`, from /proc/self/smaps.
std::string mappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line.substr(8) + " ";
    }
    return "";
}

// Whether this process can lock `bytes` more. AddressSanitizer's runtime
// turns mlock into a no-op, so under it only the core-dump flag is checked.
bool lockingAllowed(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return false;
#else
    rlimit limit{};
    return getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= bytes);
#endif
}

void expectSecretPages(const void* data, std::size_t size, const char* what) {
    SCOPED_TRACE(what);
    const std::string flags = mappingFlags(data);
    ASSERT_FALSE(flags.empty()) << "no mapping holds the buffer";
    EXPECT_NE(flags.find(" dd "), std::string::npos) << "left in core dumps: " << flags;
    if (lockingAllowed(size + 2 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))) {
        EXPECT_NE(flags.find(" lo "), std::string::npos) << "not locked in memory: " << flags;
    }
}

TEST(SecureBytes, SecretsLiveInLockedPagesLeftOutOfCoreDumps) {
    SecureBytes key(32);
    expectSecretPages(key.data(), key.size(), "a new key buffer");

    // Growing reallocates: the new block comes from the same pages' kind.
    SecureBytes grown(16);
    grown.resize(3 * 4096 + 5);
    expectSecretPages(grown.data(), grown.size(), "a grown buffer");

    const std::uint8_t bytes[] = {1, 2, 3};
    SecureBytes copy(bytes);
    SecureBytes clone = copy.clone();
    expectSecretPages(clone.data(), clone.size(), "a clone");

    SecureString password(std::string(40, 'p'));
    expectSecretPages(password.str().data(), password.str().size(), "a password past the in-object length");
}

TEST(SecureBytes, KeepsContentThroughGrowthShrinkAndMove) {
    SecureBytes bytes(3);
    bytes[0] = 7;
    bytes[1] = 8;
    bytes[2] = 9;
    bytes.resize(10000);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(bytes[9999], 0);
    bytes.resize(2);
    ASSERT_EQ(bytes.size(), 2u);
    SecureBytes moved(std::move(bytes));
    EXPECT_EQ(moved[1], 8);
    EXPECT_TRUE(bytes.empty());  // NOLINT(bugprone-use-after-move): moved-from is left empty

    std::vector<std::uint8_t> plain{4, 5, 6};
    const SecureBytes adopted = SecureBytes::adopt(std::move(plain));
    EXPECT_EQ(adopted.size(), 3u);
    EXPECT_EQ(adopted[2], 6);

    SecureString text(std::string("a password"));
    SecureString other(std::move(text));
    EXPECT_EQ(other.str(), "a password");
    EXPECT_EQ(text.str(), "");  // NOLINT(bugprone-use-after-move)
}

TEST(SecureAllocator, BlocksAreWholePagesOfTheirOwn) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* first = secureAllocate(1);
    void* second = secureAllocate(1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % page, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % page, 0u);
    EXPECT_NE(first, second);
    secureRelease(first, 1);
    secureRelease(second, 1);
}

}  // namespace
}  // namespace mistrova
