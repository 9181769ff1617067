#pragma once
// The account-name records of the settings database: key = address text,
// value = the name. Names are unique over every value in the database.
#include <string>

namespace mistrova::ethchain {

// Gives an account that was just created or imported its name. Answers the
// operation's envelope: code 0, code 4 when the name is taken, code 3 when
// the database cannot be opened or written. The account stays either way.
[[nodiscard]] std::string nameNewAccount(const std::string& address, const std::string& name);

}  // namespace mistrova::ethchain
