#pragma once
// The start-up shared by the program and the bridge host: everything before
// the window opens.
#include <string>

#include "base/error.h"

namespace mistrova {

// Builds the tables, makes the home folder, loads the settings and the first
// node clients, opens both key stores and makes the Ethereum chain current.
// Answers the home folder ("<user home>/.mistrova").
[[nodiscard]] Result<std::string> startWithoutWindow();

// The current user's home folder: HOME, else the password database.
[[nodiscard]] Result<std::string> userHomeDir();

}  // namespace mistrova
