/*
 * Builds Solana keys from stored bytes, from an already typed private key or from fresh
 * randomness. The bytes are validated in the first and last case; InitKey checks only the kind.
 */
#include "accounts/sol/sol_chain_adapter.h"

#include "accounts/sol/sol_key.h"
#include "base/diagnostics.h"
#include "crypto/ed25519.h"

namespace mistrova::accounts::sol {

Result<PrivateKey> SolChainAdapter::BytesToPrivateKey(std::span<const std::uint8_t> bytes) const {
    if (auto ok = validatePrivateKey(bytes); !ok) return fail(ok.error());
    return PrivateKey(Ed25519PrivateKey{SecureBytes(bytes)});
}

KeyPtr SolChainAdapter::InitKey(const crypto::Uuid& id, PrivateKey&& key) const {
    auto* ed = std::get_if<Ed25519PrivateKey>(&key);
    if (ed == nullptr) {
        diag("key type:" + privateKeyTypeName(key));
        diag("InitKey error");
        return nullptr;
    }
    // SolKey reads the public half at bytes 32 to 63, so the key must already have its 64 bytes.
    return std::make_unique<SolKey>(id, std::move(*ed));
}

Result<KeyPtr> SolChainAdapter::NewKey(crypto::RandomSource& random) const {
    SecureBytes seed(32);
    // The random bytes are only the seed half; ed25519KeyFromSeed makes the full key.
    random.fill(seed.span());
    auto key = crypto::ed25519KeyFromSeed(seed.span());
    if (!key) return fail(key.error());
    if (auto ok = validatePrivateKey(key->span()); !ok) return fail(ok.error());
    return KeyPtr(std::make_unique<SolKey>(crypto::newRandomUuid(), Ed25519PrivateKey{std::move(*key)}));
}

}  // namespace mistrova::accounts::sol
