#pragma once
// The interface labels: language (or "common") -> page key -> element id -> text.
#include <map>
#include <string>

namespace mistrova {

using LabelTable = std::map<std::string, std::string>;  // element id -> text, ascending
// Threads: filled at start-up, before the call worker starts; read-only after
// that, so any thread may read it.
extern std::map<std::string, std::map<std::string, LabelTable>> G_Res;
void InitRes();

// The labels of a page key ("/main.html") in a language, or nullptr.
[[nodiscard]] const LabelTable* findLabels(const std::string& language, const std::string& pageKey);

}  // namespace mistrova
