#pragma once
// Small file-system helpers shared by the stores and the start-up.
#include <string>

#include "base/error.h"

namespace mistrova {

// Makes one folder level with mode 0700 unless it already exists. Folders
// we make hold keys and settings: no other user may read them.
[[nodiscard]] Status makePrivateDir(const std::string& path);

// Flushes the folder holding `path` to disk: after a file was renamed into
// place, a power cut must not undo the rename (and lose the key just shown).
[[nodiscard]] Status syncParentDir(const std::string& path);

}  // namespace mistrova
