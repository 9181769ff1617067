#pragma once
// The argument list of a previewed send, read as the bridge reads a bound
// call's: a JSON list of exactly as many texts as the sending function
// takes without its password, null standing for the empty text.
#include <expected>
#include <string>
#include <vector>

namespace mistrova {

// The texts of the sending function `name`'s arguments without its password
// ("doTransfer" 3, "doInvokeContract" 5, "doDeployContract" 4; the
// replacement of a pending transaction "doReplaceTx" 2), or the
// ParameterError answer that refuses another name or the list.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> previewArguments(const std::string& name,
                                                                                    const std::string& args);

}  // namespace mistrova
