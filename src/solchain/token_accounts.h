#pragma once
// Finding an owner's token account of a mint through the node.
#include <string>

#include "base/error.h"
#include "solchain/sol_node.h"
#include "solchain/spl/token_layouts.h"

namespace mistrova::solchain {

struct ListedTokenAccount {
    tx::PublicKey address{};
    tx::PublicKey program{};  // the token program that owns it
    spl::TokenAccount record;
};

// The first of the owner's token accounts of the mint in the node's order.
// No account fails with whenNone. An account no token program owns, or
// whose data is not a token account of that mint and owner, fails (its text is also written to the
// diagnostics): a confused node is never read as a balance or paid.
[[nodiscard]] Result<ListedTokenAccount> firstTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                           const tx::PublicKey& mint, const std::string& whenNone);

}  // namespace mistrova::solchain
