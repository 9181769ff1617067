#pragma once
// Which key files appeared, disappeared or changed in a folder since the
// previous scan. Only the listing and modification times are looked at.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "base/error.h"

namespace mistrova::accounts::keystore {

struct FileChanges {
    std::set<std::string> created;
    std::set<std::string> deleted;
    std::set<std::string> updated;

    [[nodiscard]] bool empty() const { return created.empty() && deleted.empty() && updated.empty(); }
};

class FileCache {
public:
    // A listing error is returned and the previous state kept.
    [[nodiscard]] Result<FileChanges> scan(const std::string& keyDir);

private:
    // What a file looked like at the previous scan. A file counts as updated
    // when either differs: each file is compared with itself, so no clock's
    // zero point or coarse time stamp can hide a rewrite.
    struct Seen {
        std::filesystem::file_time_type mtime;
        std::uintmax_t size = 0;
        bool operator==(const Seen&) const = default;
    };

    std::mutex mu_;
    std::map<std::string, Seen> all_;
};

// Skipped on a scan: names ending in "~" or starting with ".", folders,
// links and anything else that is not a regular file.
[[nodiscard]] bool isKeyFile(const std::filesystem::directory_entry& entry);

}  // namespace mistrova::accounts::keystore
