#pragma once
// The factory through which the key-file codec, the key store and its cache
// make keys and accounts without knowing the chain. Implementations carry no state.
#include <memory>
#include <span>
#include <string_view>

#include "accounts/account.h"
#include "accounts/key.h"
#include "crypto/random.h"

namespace mistrova::accounts {

class IChainAdapter {
public:
    virtual ~IChainAdapter() = default;

    // Decrypted key material -> the chain's private key value.
    [[nodiscard]] virtual Result<PrivateKey> BytesToPrivateKey(std::span<const std::uint8_t> bytes) const = 0;
    // A key around an existing value, or null when the value is of another kind.
    [[nodiscard]] virtual KeyPtr InitKey(const crypto::Uuid& id, PrivateKey&& key) const = 0;
    [[nodiscard]] virtual AccountPtr NewAccount(std::string_view address, const URL& url) const = 0;
    [[nodiscard]] virtual Result<KeyPtr> NewKey(crypto::RandomSource& random) const = 0;
    // No address, empty URL: returned beside errors.
    [[nodiscard]] virtual AccountPtr NewNullAccount() const = 0;
};

// The account makers, the same for every kind: a fresh AccountT, given its
// address and key file, or left without them. A kind's adapter derives from
// this and makes its keys.
template <class AccountT>
class AccountMaker : public IChainAdapter {
public:
    [[nodiscard]] AccountPtr NewAccount(std::string_view address, const URL& url) const final {
        auto account = std::make_shared<AccountT>();
        account->Init(address, url);
        return account;
    }
    [[nodiscard]] AccountPtr NewNullAccount() const final { return std::make_shared<AccountT>(); }
};

}  // namespace mistrova::accounts
