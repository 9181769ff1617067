#include "solchain/token_accounts.h"

#include "base/diagnostics.h"

namespace mistrova::solchain {

Result<ListedTokenAccount> firstTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                             const tx::PublicKey& mint, const std::string& whenNone) {
    auto listed = node.tokenAccountsByOwner(owner, mint);
    if (!listed) return fail(listed.error());
    if (listed->empty()) return fail(whenNone);
    const KeyedAccount& first = listed->front();
    auto record = spl::decodeTokenAccount(first.account.data);
    std::string fault;
    if (!record) {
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
