/*
 * Resolves a function name and argument count to one ABI entry.
 */
#include "solchain/abi_choice.h"

#include <algorithm>

namespace mistrova::solchain {

const abi::Function* functionTaking(const abi::ContractAbi& abi, std::string_view name, std::size_t count) {
    const std::vector<const abi::Function*> named = abi.byName(name);
    if (named.empty()) return nullptr;
    auto taking = std::ranges::find_if(named, [count](const abi::Function* f) { return f->inputs.size() == count; });
    // The early return above leaves named non-empty, so front() is valid here.
    return taking != named.end() ? *taking : named.front();
}

}  // namespace mistrova::solchain
