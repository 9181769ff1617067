#pragma once
#include <string>

namespace mistrova::solchain {

// Makes the Solana account and key folders below dir and opens its key store.
void Init(const std::string& dir);

}  // namespace mistrova::solchain
