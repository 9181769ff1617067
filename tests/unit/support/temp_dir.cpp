#include "support/temp_dir.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <stdexcept>

namespace mistrova::testing {
namespace {

// The tests that write many small files and sync each one (the crash and
// host tests) may be pointed at a memory-backed folder through
// MISTROVA_TEST_TMPDIR: a killed process leaves the same files there as on a
// disk, without the disk's sync cost. Used only when it is a folder with room
// to spare; otherwise the system's temporary folder.
std::filesystem::path baseFolder() {
    constexpr unsigned long long kRoomWanted = 1ULL << 30;
    if (const char* chosen = std::getenv("MISTROVA_TEST_TMPDIR"); chosen != nullptr && *chosen != '\0') {
        struct statvfs room {};
        std::error_code error;
        if (std::filesystem::is_directory(chosen, error) && ::statvfs(chosen, &room) == 0 &&
            static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= kRoomWanted) {
            return chosen;
        }
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (baseFolder() / "mistrova-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace mistrova::testing
