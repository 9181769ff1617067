#include "base/fs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace mistrova {

Status makePrivateDir(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return {};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("mkdir " + path + ": " + std::strerror(errno));
    }
    return {};
}

}  // namespace mistrova
