#include "base/fs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace mistrova {

Status makePrivateDir(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (::mkdir(path.c_str(), 0700) == 0) return {};
        if (errno != EEXIST) return fail("mkdir " + path + ": " + std::strerror(errno));
        // Made meanwhile, or something else sits there: look again.
        if (::stat(path.c_str(), &st) != 0) return fail("mkdir " + path + ": " + std::strerror(errno));
    }
    // A plain file in the folder's place would make every later write fail obscurely.
    if (!S_ISDIR(st.st_mode)) return fail("mkdir " + path + ": not a directory");
    return {};
}

}  // namespace mistrova
