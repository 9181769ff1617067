#include "solchain/token_accounts.h"

#include "base/diagnostics.h"
#include "solchain/spl/program_ids.h"

namespace mistrova::solchain {

Result<ListedTokenAccount> firstTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                             const tx::PublicKey& mint, const std::string& whenNone) {
    auto listed = node.tokenAccountsByOwner(owner, mint);
    if (!listed) return fail(listed.error());
    if (listed->empty()) return fail(whenNone);
    const KeyedAccount& first = listed->front();
    auto record = spl::decodeTokenAccount(first.account.data);
    std::string fault;
    // Only a token program's account is a token account, whatever its data
    // says: another program's account must never be read or paid as one.
    if (auto owned = spl::ownedByTokenProgram("token account " + tx::toBase58(first.address), first.account.owner);
        !owned) {
        fault = owned.error().message;
    } else if (!record) {
        fault = record.error().message;
    } else if (record->mint != mint) {
        fault = "the node listed a token account of another mint: " + tx::toBase58(first.address);
    } else if (record->owner != owner) {
        fault = "the node listed a token account of another owner: " + tx::toBase58(first.address);
    }
    if (!fault.empty()) {
        diag(fault);
        return fail(fault);
    }
    return ListedTokenAccount{first.address, first.account.owner, *record};
}

}  // namespace mistrova::solchain
