#include "common/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/config.h"

namespace mistrova {
namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A folder, or a link that leads to one. An entry whose kind cannot be
// learnt (a dangling link, a link loop) is not a folder, and its failure
// belongs to the entry alone, not to the listing.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Result<std::vector<std::string>> GetFilesName(const std::string& dir, const std::string& suffix) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) return fail("open " + dir + ": " + std::strerror(errno));
    std::vector<std::string> names;
    // readdir reports a failure only through errno, so errno is cleared right
    // before each call: what the checks of an entry leave there is not a
    // failure of the listing.
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        std::string name = entry->d_name;
        if (name == "." || name == ".." || !endsWith(name, suffix)) continue;
        if (isFolder(dir + "/" + name)) continue;
        names.push_back(std::move(name));
    }
    const int readError = errno;
    ::closedir(folder);
    if (readError != 0) return fail("readdirent " + dir + ": " + std::strerror(readError));
    return names;
}

bool IsExist(const Db& db, const std::string& name) {
    bool found = false;
    // The database's own records (the settings, the contacts) are not
    // account names: an account may bear the name a contact has.
    auto walked = db.forEach([&](const std::string& key, const std::string& value) {
        found = !isReservedSettingsKey(key) && value == name;
        return !found;
    });
    return walked.has_value() && found;
}

}  // namespace mistrova
