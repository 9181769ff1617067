#pragma once
// The services the pages use for themselves: a log line, a page's parts,
// its labels, a catalogue message and the settings (read and saved).
#include <string>

namespace mistrova {

void DoWebLog(const std::string& para);
[[nodiscard]] std::string DoConfig(const std::string& configs);
[[nodiscard]] std::string DoGetConfig(const std::string& configs);
[[nodiscard]] std::string DoGetRes(const std::string& com);
[[nodiscard]] std::string DoGetMsg(const std::string& code);
[[nodiscard]] std::string DoGetComponent(const std::string& com);

}  // namespace mistrova
