#pragma once
// Holds a folder exclusively against another copy of the program on the
// same home while a file in it is checked and then written: an import must
// see the other copy's file, and a password change must decrypt the file it
// replaces. Without the folder (nothing stored yet) there is nothing to guard.
#include <string>

namespace mistrova::accounts::keystore {

class FolderLock {
public:
    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace mistrova::accounts::keystore
