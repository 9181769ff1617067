#pragma once
// Which key files appeared, disappeared or changed in a folder since the
// previous scan. Only the listing and modification times are looked at.
#include <filesystem>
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
    std::mutex mu_;
    std::set<std::string> all_;
    std::filesystem::file_time_type lastMod_{};
};

// Skipped on a scan: names ending in "~" or starting with ".", folders,
// links and anything else that is not a regular file.
[[nodiscard]] bool isKeyFile(const std::filesystem::directory_entry& entry);

}  // namespace mistrova::accounts::keystore
