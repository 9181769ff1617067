#pragma once
#include <string>

namespace mistrova {

// The balance answer of every chain: a Success envelope whose Msg is
// {"Address": address as given, "Balance": decimal text in display units}.
[[nodiscard]] std::string balanceResult(const std::string& address, const std::string& balance);
// As above with "ChainId": the chain id (decimal text) the node serves, so
// that the page can show which chain the balance belongs to.
[[nodiscard]] std::string balanceResult(const std::string& address, const std::string& balance,
                                        const std::string& chainId);

}  // namespace mistrova
