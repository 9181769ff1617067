#pragma once
// The accounts of each chain kind, one ChainAccounts each for the life of
// the process.
#include <string>

#include "chainaccounts/chain_accounts.h"

namespace mistrova::chainaccounts {

enum class ChainKind { Eth, Sol };

// Ethereum family: key folder "eth", hexadecimal scalars, a key already held
// refused (35). Solana: key folder "sol", Base58 64-byte keys, a key already
// held only renamed.
[[nodiscard]] ChainAccounts& accountsOf(ChainKind kind);

// Start-up: opens the folders and key stores of both kinds below dir
// (ChainAccounts::open), the Ethereum family's first, then the phrase store.
void openAccounts(const std::string& dir);

}  // namespace mistrova::chainaccounts
