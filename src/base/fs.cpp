#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Status syncParentDir(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail("open " + dir + ": " + std::strerror(errno));
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) return fail("fsync " + dir + ": " + std::strerror(error));
    return {};
}

}  // namespace mistrova
