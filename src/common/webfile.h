#pragma once
// The pages' files, embedded at build time and served from memory only.
#include <map>
#include <string>

namespace mistrova {

// Threads: filled at start-up, before the call worker starts; read-only after
// that, so any thread may read it.
extern std::map<std::string, std::string> G_Files;  // "/main.html" -> content
void InitHtmlFile();

}  // namespace mistrova
