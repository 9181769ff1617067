#pragma once
// Makes Ethereum-family keys and accounts for the key store and the codec.
#include "accounts/chain_adapter.h"

namespace mistrova::accounts::eth {

class EthChainAdapter final : public IChainAdapter {
public:
    [[nodiscard]] Result<PrivateKey> BytesToPrivateKey(std::span<const std::uint8_t> bytes) const override;
    [[nodiscard]] KeyPtr InitKey(const crypto::Uuid& id, PrivateKey&& key) const override;
    [[nodiscard]] AccountPtr NewAccount(std::string_view address, const URL& url) const override;
    [[nodiscard]] Result<KeyPtr> NewKey(crypto::RandomSource& random) const override;
    [[nodiscard]] AccountPtr NewNullAccount() const override;
};

}  // namespace mistrova::accounts::eth
