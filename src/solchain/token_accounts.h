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

// The owner's associated token account of the mint: the one address the
// associated-token program derives from owner, tokenProgram (the program
// that owns the mint) and mint, computed here. It is the only account a
// transfer or a mint pays or spends from: the node chooses nothing, it only
// confirms that the account exists by listing it among the owner's accounts
// of the mint. Not listed fails with whenNone, whatever else the node
// lists. The listed account must be owned by tokenProgram and hold a token
// account record of that mint and owner, else it fails (its text also
// written to the diagnostics).
[[nodiscard]] Result<ListedTokenAccount> associatedTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                                const tx::PublicKey& mint,
                                                                const tx::PublicKey& tokenProgram,
                                                                const std::string& whenNone);

// The owner's token account of the mint whose balance is shown: the
// associated one when the node lists it (the account transfers spend
// from), else the first in the node's order. No account fails with
// whenNone. An account no token program owns, or whose data is not a token
// account of that mint and owner, fails (its text is also written to the
// diagnostics): a confused node is never read as a balance.
[[nodiscard]] Result<ListedTokenAccount> shownTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                           const tx::PublicKey& mint, const std::string& whenNone);

}  // namespace mistrova::solchain
