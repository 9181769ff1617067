#pragma once
#include <string>

namespace mistrova::ethchain {

// Makes the Ethereum-family account, key and export folders below dir and
// opens the key store over the key folder.
void Init(const std::string& dir);

}  // namespace mistrova::ethchain
