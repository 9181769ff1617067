/*
 * Keeps one ChainAccounts for each chain kind and opens both, then the phrase store, under a
 * single home folder. The objects are built on the first accountsOf call, but their keyStore()
 * stays null until openAccounts has run.
 */
#include "chainaccounts/chain_kinds.h"

#include <memory>

#include "accounts/eth/eth_chain_adapter.h"
#include "accounts/eth/key_text.h"
#include "accounts/sol/key_text.h"
#include "accounts/sol/sol_chain_adapter.h"
#include "chainaccounts/phrase_accounts.h"

namespace mistrova::chainaccounts {

// A function-local static lives until the process ends, so callers such as AccountChain may keep
// the returned reference.
ChainAccounts& accountsOf(ChainKind kind) {
    // name, key maker, import text, code of a refused text, a key already held, export text
    static ChainAccounts eth({"eth", std::make_shared<accounts::eth::EthChainAdapter>(),
                              accounts::eth::keyFromImportText, MsgCode::PrivateKeyUnreadable, HeldKeyImport::Refused, accounts::eth::exportText});
    static ChainAccounts sol({"sol", std::make_shared<accounts::sol::SolChainAdapter>(),
                              accounts::sol::keyFromImportText, MsgCode::Failed, HeldKeyImport::Renamed, accounts::sol::exportText});
    return kind == ChainKind::Eth ? eth : sol;
}

void openAccounts(const std::string& dir) {
    accountsOf(ChainKind::Eth).open(dir);
    accountsOf(ChainKind::Sol).open(dir);
    openPhraseStore(dir);
}

}  // namespace mistrova::chainaccounts
