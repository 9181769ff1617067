#include <algorithm>

#include "accounts/eth/eth_key.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "base/secure_bytes.h"
#include "common/account_key.h"
#include "common/account_names.h"
#include "common/msg.h"
#include "crypto/secp256k1.h"
#include "ethchain/eth_chain.h"
#include "ethchain/init.h"

namespace mistrova {
namespace {

// The digits are a big-endian number: leading zero bytes are dropped and the
// value is placed right-aligned in 32 bytes. Refuses zero (the empty text
// included), more than 32 significant bytes, and values not below the
// group order, before anything is written.
Result<SecureBytes> scalarFromBytes(const SecureBytes& bytes) {
    const auto span = bytes.span();
    const auto first = std::find_if(span.begin(), span.end(), [](std::uint8_t b) { return b != 0; });
    const auto significant = static_cast<std::size_t>(span.end() - first);
    if (significant == 0) return fail("invalid private key, zero or negative");
    if (significant > 32) return fail("invalid private key, longer than 32 bytes");
    SecureBytes scalar(32);
    std::copy(first, span.end(), scalar.data() + (32 - significant));
    if (auto ok = crypto::checkSecp256k1Secret(scalar.span()); !ok) return fail(ok.error());
    return scalar;
}

Result<accounts::KeyPtr> keyFromText(const std::string& kk) {
    // Hexadecimal digits only, an even number of them, no "0x".
    auto bytes = fromHexSecret(kk);
    if (!bytes) return fail(bytes.error());
    auto scalar = scalarFromBytes(*bytes);
    if (!scalar) return fail(scalar.error());
    auto key = accounts::eth::secp256k1KeyFromBytes(scalar->span());
    if (!key) return fail(key.error());
    return accounts::eth::NewKeyFromECDSA(std::move(*key));
}

}  // namespace

std::string EthChain::ImportAccount(const std::string& pa, const std::string& name, const std::string& kk) {
    auto key = keyFromText(kk);
    if (!key) return GetResult(7, key.error().message);
    accounts::Key& k = **key;
    const accounts::ZeroKeyOnExit wipeOnExit(k);

    auto* ks = ethchain::keyStore();
    if (ks == nullptr) return GetResult(1, noKeyStoreText());
    const std::string address = k.GetStringAddress();
    // An account we already hold keeps its key file and its name.
    if (ks->HasAddress(address)) return GetResult(35);

    auto imported = ks->ImportKey(k, pa);
    if (!imported) {
        if (imported.error().is(ErrorKind::alreadyExists)) return GetResult(35);
        // Code 0 must mean stored and named: a key file that could not be
        // written is a failure of its own.
        return GetResult(1, imported.error().message);
    }
    return nameNewAccount(address, name);
}

}  // namespace mistrova
