#pragma once
// Makes Ethereum-family keys and accounts for the key store and the codec.
#include "accounts/chain_adapter.h"
#include "accounts/eth/eth_account.h"

namespace mistrova::accounts::eth {

class EthChainAdapter final : public AccountMaker<EthAccount> {
public:
    [[nodiscard]] Result<PrivateKey> BytesToPrivateKey(std::span<const std::uint8_t> bytes) const override;
    [[nodiscard]] KeyPtr InitKey(const crypto::Uuid& id, PrivateKey&& key) const override;
    [[nodiscard]] Result<KeyPtr> NewKey(crypto::RandomSource& random) const override;
};

}  // namespace mistrova::accounts::eth
