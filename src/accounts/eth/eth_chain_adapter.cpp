/*
 * Turns raw or random secret bytes into secp256k1 keys; both routes go through
 * secp256k1KeyFromBytes, so a refused scalar comes back as an error before a key object exists.
 */
#include "accounts/eth/eth_chain_adapter.h"

#include "accounts/eth/eth_key.h"

namespace mistrova::accounts::eth {

Result<PrivateKey> EthChainAdapter::BytesToPrivateKey(std::span<const std::uint8_t> bytes) const {
    auto key = secp256k1KeyFromBytes(bytes);
    if (!key) return fail(key.error());
    return PrivateKey(std::move(*key));
}

KeyPtr EthChainAdapter::InitKey(const crypto::Uuid& id, PrivateKey&& key) const {
    // A variant holding another kind of key gives a null KeyPtr, so callers must test the result.
    auto* secp = std::get_if<Secp256k1PrivateKey>(&key);
    if (secp == nullptr) return nullptr;
    return std::make_unique<EthKey>(id, std::move(*secp));
}

Result<KeyPtr> EthChainAdapter::NewKey(crypto::RandomSource& random) const {
    SecureBytes secret = crypto::generateSecp256k1Secret(random);
    auto key = secp256k1KeyFromBytes(secret.span());
    if (!key) return fail(key.error());
    return NewKeyFromECDSA(std::move(*key));
}

}  // namespace mistrova::accounts::eth
