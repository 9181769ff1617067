/*
 * Narrows the shared chain accounts to the Eth entry, which both functions look up anew on each
 * call instead of keeping a pointer.
 */
#include "ethchain/account_lookup.h"

#include "chainaccounts/chain_kinds.h"

namespace mistrova::ethchain {
namespace {

chainaccounts::ChainAccounts& ethAccounts() { return chainaccounts::accountsOf(chainaccounts::ChainKind::Eth); }

}  // namespace

accounts::AccountPtr findAccount(const std::string& address) { return ethAccounts().signingAccount(address); }

accounts::keystore::KeyStore* keyStore() { return ethAccounts().keyStore(); }

}  // namespace mistrova::ethchain
