#pragma once
// The built-in ABI texts "ERC20", "ERC721" and "SPL".
#include <map>
#include <string>

namespace mistrova {

// Threads: filled at start-up, before the call worker starts; read-only after
// that, so any thread may read it.
extern std::map<std::string, std::string> G_Abis;
void InitAbiFile();

}  // namespace mistrova
