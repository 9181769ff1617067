/*
 * Opens the folder and holds an exclusive flock on that descriptor until destruction; if the open
 * fails, fd_ stays negative and nothing is locked.
 */
#include "accounts/keystore/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace mistrova::accounts::keystore {

FolderLock::FolderLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    // A signal can interrupt the wait, so EINTR starts it again.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace mistrova::accounts::keystore
