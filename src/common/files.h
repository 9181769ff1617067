#pragma once
#include <string>
#include <vector>

#include "base/error.h"
#include "store/db.h"

namespace mistrova {

// Names of the plain files in dir whose names end with suffix (case kept).
[[nodiscard]] Result<std::vector<std::string>> GetFilesName(const std::string& dir,
                                                           const std::string& suffix);
// True when some record of db holds exactly name as its value.
[[nodiscard]] bool IsExist(const Db& db, const std::string& name);

}  // namespace mistrova
