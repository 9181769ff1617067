#include "accounts/sol/sol_key.h"
#include "common/account_key.h"
#include "common/account_names.h"
#include "common/msg.h"
#include "solchain/init.h"
#include "solchain/sol_chain.h"

namespace mistrova {

// kk is the Base58 text of the 64-byte key (seed || public key), the form
// the export writes. A key we already hold keeps its file and password and
// only takes the new name.
std::string SolChain::ImportAccount(const std::string& pa, const std::string& name, const std::string& kk) {
    auto key = accounts::sol::NewKeyFromBase58(kk);
    if (!key) return GetResult(1, key.error().message);
    accounts::Key& k = **key;
    const accounts::ZeroKeyOnExit wipeOnExit(k);
    // A key whose public half its seed does not make would list an address
    // we cannot sign for, and a later import of that address's real key
    // would find it "held" and be dropped.
    if (auto ok = accounts::sol::checkPublicHalf(k.GetByte().span()); !ok) return GetResult(1, ok.error().message);

    auto* ks = solchain::keyStore();
    if (ks == nullptr) return GetResult(1, noKeyStoreText());
    const std::string address = k.GetStringAddress();
    auto imported = ks->ImportKey(k, pa);
    // Code 0 must mean stored and named: a key file that could not be
    // written is a failure of its own.
    if (!imported && !imported.error().is(ErrorKind::alreadyExists)) {
        return GetResult(1, imported.error().message);
    }
    return nameNewAccount(address, name);
}

}  // namespace mistrova
