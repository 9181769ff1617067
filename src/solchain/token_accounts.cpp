#include "solchain/token_accounts.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"

namespace mistrova::solchain {
namespace {

// A failure the node caused: written to the diagnostics as well.
std::string confused(std::string fault) {
    diag(fault);
    return fault;
}

// The listed entry read as the owner's token account of the mint.
Result<ListedTokenAccount> checkedEntry(const KeyedAccount& entry, const tx::PublicKey& owner,
                                        const tx::PublicKey& mint) {
    const std::string address = tx::toBase58(entry.address);
    // Only a token program's account is a token account, whatever its data
    // says: another program's account must never be read or paid as one.
    if (auto owned = spl::ownedByTokenProgram("token account " + address, entry.account.owner); !owned) {
        return fail(confused(owned.error().message));
    }
    auto record = spl::decodeTokenAccount(entry.account.data);
    if (!record) return fail(confused(record.error().message));
    if (record->mint != mint) return fail(confused("the node listed a token account of another mint: " + address));
    if (record->owner != owner) return fail(confused("the node listed a token account of another owner: " + address));
    return ListedTokenAccount{entry.address, entry.account.owner, *record};
}

// Whether the entry sits at the owner's associated address under the token
// program the node says owns it.
bool isAssociated(const KeyedAccount& entry, const tx::PublicKey& owner, const tx::PublicKey& mint) {
    if (!spl::isTokenProgram(entry.account.owner)) return false;
    auto derived = spl::associatedTokenAddress(owner, mint, entry.account.owner);
    return derived && *derived == entry.address;
}

}  // namespace

Result<ListedTokenAccount> associatedTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                                  const tx::PublicKey& mint, const tx::PublicKey& tokenProgram,
                                                  const std::string& whenNone) {
    auto derived = spl::associatedTokenAddress(owner, mint, tokenProgram);
    if (!derived) return fail(derived.error());
    auto listed = node.tokenAccountsByOwner(owner, mint);
    if (!listed) return fail(listed.error());
    auto entry = std::ranges::find(*listed, *derived, &KeyedAccount::address);
    if (entry == listed->end()) {
        if (!listed->empty()) {
            diag("the node lists no associated token account " + tx::toBase58(*derived) + " of " +
                 tx::toBase58(owner) + "; its other accounts of the mint are not used");
        }
        return fail(whenNone);
    }
    auto account = checkedEntry(*entry, owner, mint);
    if (!account) return fail(account.error());
    if (account->program != tokenProgram) {
        return fail(confused("the token account " + tx::toBase58(account->address) + " belongs to " +
                             spl::tokenProgramName(account->program) + ", the mint to " +
                             spl::tokenProgramName(tokenProgram)));
    }
    return account;
}

Result<ListedTokenAccount> shownTokenAccount(const SolNode& node, const tx::PublicKey& owner,
                                             const tx::PublicKey& mint, const std::string& whenNone) {
    auto listed = node.tokenAccountsByOwner(owner, mint);
    if (!listed) return fail(listed.error());
    if (listed->empty()) return fail(whenNone);
    auto associated = std::ranges::find_if(*listed, [&](const KeyedAccount& e) { return isAssociated(e, owner, mint); });
    return checkedEntry(associated != listed->end() ? *associated : listed->front(), owner, mint);
}

}  // namespace mistrova::solchain
