#pragma once
// Which function of an ABI a call names: by name and parameter count.
#include <cstddef>
#include <string_view>

#include "abicodec/contract_abi.h"

namespace mistrova::solchain {

// Of the functions named `name`, the first in ABI order that takes `count`
// inputs (the rule the Ethereum calls follow as well); when none does, the
// first of that name, whose input count then refuses the call. nullptr when
// the ABI has no function of that name.
[[nodiscard]] const abi::Function* functionTaking(const abi::ContractAbi& abi, std::string_view name,
                                                  std::size_t count);

}  // namespace mistrova::solchain
