#pragma once
// The SPL token functions behind ReadContract and InvokeContract: reads of
// mints and token accounts, and transfers, associated token accounts and
// minting, sent to the program that owns the mint (the classic token
// program or Token-2022). Amounts are whole base units.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "base/error.h"
#include "common/failure.h"
#include "solchain/send_draft.h"
#include "solchain/sol_node.h"
#include "solchain/tx/pubkey.h"

namespace mistrova::solchain {

// [owner program ("Token", "Token-2022" or its address), mint authority or
// "null", supply, decimals, "true"/"false" initialised, freeze authority or
// "null"].
[[nodiscard]] Result<std::vector<std::string>> mintInfo(const SolNode& node, const tx::PublicKey& mint);
// [amount] of the owner's token account of the mint: the associated one
// when the node lists it, else the first listed.
[[nodiscard]] Result<std::vector<std::string>> balanceOf(const SolNode& node, const tx::PublicKey& mint,
                                                         const tx::PublicKey& owner);
// [token account, mint, owner, amount] of that same account.
[[nodiscard]] Result<std::vector<std::string>> getTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                               const tx::PublicKey& mint);
// [token account, mint, owner, amount] of a given token account of the mint.
[[nodiscard]] Result<std::vector<std::string>> balanceOfAccount(const SolNode& node, const tx::PublicKey& mint,
                                                                const tx::PublicKey& account);

// A write's instruction and what it does. transfer and mintTo use only
// the owners' associated token accounts of the mint's program. The payer
// is the owner of the source (transfer), the mint authority (mintTo) or
// who pays for the new account (createTokenAccount).
struct TokenWrite {
    tx::Instruction instruction;
    DraftStep step;
};

// Dispatch by function name: "mintInfo", "balanceOf", "getTokenAccount",
// "balanceOfAccount" read; "transfer", "createTokenAccount", "mintTo"
// write. Any other name, or fewer parameters than the function takes,
// fails with the text of ParameterError before the node is asked anything
// (a write answers it as the detail of Failed); so do the parameters that do
// not parse (an address of a write as a ParameterError, an amount as Failed).
[[nodiscard]] Result<std::vector<std::string>> readTokenContract(const SolNode& node, const tx::PublicKey& mint,
                                                                 const std::string& name,
                                                                 const std::vector<std::string>& params);
[[nodiscard]] Outcome<TokenWrite> tokenWrite(const SolNode& node, const tx::PublicKey& mint, const std::string& name,
                                             const std::vector<std::string>& params, const tx::PublicKey& payer);


}  // namespace mistrova::solchain
