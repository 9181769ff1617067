/*
 * Compares a folder with what the previous scan remembered and reports the differences as three
 * sets of paths. scan lists the folder, keeps what isKeyFile accepts and records each file's time
 * and size in a fresh map, which then replaces all_. The first successful scan therefore reports
 * every key file as created.
 */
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
    // A partial listing must not go on, or the files it did not reach would count as deleted.
    if (ec) return fail("read folder " + keyDir + ": " + ec.message());

    std::lock_guard lock(mu_);
    std::map<std::string, Seen> seen;
    for (const auto& entry : entries) {
        if (!isKeyFile(entry)) continue;
        const std::string path = entry.path().string();
        const auto mtime = fs::last_write_time(entry.path(), ec);
        if (ec) return fail("stat " + path + ": " + ec.message());
        const auto size = fs::file_size(entry.path(), ec);
        if (ec) return fail("stat " + path + ": " + ec.message());
        seen.emplace(path, Seen{mtime, size});
    }

    FileChanges changes;
    for (const auto& [path, before] : all_) {
        if (!seen.contains(path)) changes.deleted.insert(path);
    }
    for (const auto& [path, now] : seen) {
        const auto before = all_.find(path);
        if (before == all_.end()) changes.created.insert(path);
        else if (!(before->second == now)) changes.updated.insert(path);
    }
    // Replaced only after every file was read, so an error leaves the next scan the old state to
    // compare with.
    all_ = std::move(seen);
    return changes;
}

}  // namespace mistrova::accounts::keystore
