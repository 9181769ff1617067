#pragma once
// The network switch the pages call.
#include <string>

namespace mistrova {

// Switches the network (and with it the current chain); always Success.
[[nodiscard]] std::string DoChangeNet(const std::string& nettype);

}  // namespace mistrova
