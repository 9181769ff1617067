#include "common/export_file.h"
#include "common/msg.h"
#include "crypto/base58.h"
#include "solchain/accounts_key.h"
#include "solchain/init.h"
#include "solchain/sol_chain.h"

namespace mistrova {

// The file holds the Base58 text of the 64-byte key, with no line end: the
// form the import reads and other Solana tools take as a secret key.
std::string SolChain::ExportAccount(const std::string& add, const std::string& pa) {
    auto key = solchain::getKey(add, pa);
    if (!key) return GetResult(1, key.error().message);
    // add is now the exact address text of one of our accounts (Base58
    // only), so it cannot lead the path out of the export folder.
    const SecureString text(crypto::base58Encode(key->key.span()));
    return writeExportFile(solchain::exportdir(), add, text);
}

}  // namespace mistrova
