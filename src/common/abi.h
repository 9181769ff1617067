#pragma once
// The built-in ABI texts "ERC20", "ERC721" and "SPL".
#include <map>
#include <string>

namespace mistrova {

extern std::map<std::string, std::string> G_Abis;
void InitAbiFile();

}  // namespace mistrova
