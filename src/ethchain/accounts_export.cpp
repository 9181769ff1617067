#include <algorithm>

#include "base/hex.h"
#include "base/secure_bytes.h"
#include "common/export_file.h"
#include "common/msg.h"
#include "ethchain/accounts_key.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {
namespace {

// Lowercase digits of the significant bytes only: a scalar whose first byte
// is zero gives 62 digits, which import reads back as the same number.
SecureString scalarHex(const SecureBytes& scalar) {
    const auto span = scalar.span();
    const auto first = std::find_if(span.begin(), span.end(), [](std::uint8_t b) { return b != 0; });
    return SecureString(toHex(std::span(first, span.end())));
}

}  // namespace

std::string EthChain::ExportAccount(const std::string& add, const std::string& pa) {
    auto key = ethchain::getKey(add, pa);
    if (!key) return GetResult(1, key.error().message);
    struct WipeOnExit {
        accounts::Secp256k1PrivateKey& key;
        ~WipeOnExit() { ethchain::zeroKey(key); }
    } wipeOnExit{*key};

    // add is now the exact address text of one of our accounts ("0x" and 40
    // digits), so it cannot lead the path out of the export folder.
    return writeExportFile(ethchain::exportdir(), add, scalarHex(key->scalar));
}

}  // namespace mistrova
