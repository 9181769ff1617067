#pragma once
// Makes Solana keys and accounts for the key store and the codec.
#include "accounts/chain_adapter.h"
#include "accounts/sol/sol_account.h"

namespace mistrova::accounts::sol {

class SolChainAdapter final : public AccountMaker<SolAccount> {
public:
    // Refuses material that is not a valid 64-byte key: only a damaged file
    // whose MAC still matches could hand over anything else.
    [[nodiscard]] Result<PrivateKey> BytesToPrivateKey(std::span<const std::uint8_t> bytes) const override;
    [[nodiscard]] KeyPtr InitKey(const crypto::Uuid& id, PrivateKey&& key) const override;
    [[nodiscard]] Result<KeyPtr> NewKey(crypto::RandomSource& random) const override;
};

}  // namespace mistrova::accounts::sol
