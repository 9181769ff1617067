#pragma once
// The argument list of a previewed send, read as the bridge reads a bound
// call's: a JSON list of exactly as many texts as the sending function
// takes without its password, null standing for the empty text.
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace mistrova {

// How many arguments each sending function takes without its password
// ("doTransfer" 3, "doInvokeContract" 5, "doDeployContract" 4); none for
// any other name.
[[nodiscard]] std::optional<std::size_t> previewArity(const std::string& name);

// The texts, or the ParameterError answer that refuses them.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> previewArguments(const std::string& args,
                                                                                    std::size_t count);

}  // namespace mistrova
