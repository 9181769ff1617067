#pragma once
#include <string>

namespace mistrova {

// The balance answer of every chain: an envelope of code 0 whose Msg is
// {"Address": address as given, "Balance": decimal text in display units}.
[[nodiscard]] std::string balanceResult(const std::string& address, const std::string& balance);

}  // namespace mistrova
