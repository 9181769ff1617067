#include "accounts/keystore/file_cache.h"

#include <system_error>
#include <vector>

namespace mistrova::accounts::keystore {

namespace fs = std::filesystem;

bool isKeyFile(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.back() == '~' || name.front() == '.') return false;
    std::error_code ec;
    // symlink_status: a link is not followed, so it is not a regular file.
    return fs::is_regular_file(entry.symlink_status(ec)) && !ec;
}

Result<FileChanges> FileCache::scan(const std::string& keyDir) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(keyDir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) return fail("read folder " + keyDir + ": " + ec.message());

    std::lock_guard lock(mu_);
    std::set<std::string> paths;
    std::set<std::string> modified;
    fs::file_time_type newest{};
    for (const auto& entry : entries) {
        if (!isKeyFile(entry)) continue;
        const std::string path = entry.path().string();
        paths.insert(path);
        const auto mtime = fs::last_write_time(entry.path(), ec);
        if (ec) return fail("stat " + path + ": " + ec.message());
        if (mtime > lastMod_) modified.insert(path);
        if (mtime > newest) newest = mtime;
    }

    FileChanges changes;
    for (const auto& p : all_) {
        if (!paths.contains(p)) changes.deleted.insert(p);
    }
    for (const auto& p : paths) {
        if (!all_.contains(p)) changes.created.insert(p);
    }
    for (const auto& p : modified) {
        if (!changes.created.contains(p)) changes.updated.insert(p);
    }
    all_ = std::move(paths);
    lastMod_ = newest;
    return changes;
}

}  // namespace mistrova::accounts::keystore
