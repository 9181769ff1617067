#pragma once
// The functions bound into the page (the 41 of the first release, then
// the confirmation of a send, the activity and the address book, then the
// recovery phrase), in binding order. One table, used
// by the window and by the bridge host.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mistrova {

struct BoundFunction {
    const char* name;  // script name, e.g. "doTransfer"
    std::size_t paramCount;
    // nullopt for a function without an answer (the script receives null).
    std::function<std::optional<std::string>(const std::vector<std::string>& args)> call;
};

[[nodiscard]] std::span<const BoundFunction> boundFunctions();
[[nodiscard]] const BoundFunction* findBoundFunction(std::string_view name);

}  // namespace mistrova
