#pragma once
// An account: an address text and where its key file lies. Immutable once
// made by an adapter, shared between threads, compared by address text.
#include <memory>
#include <string>
#include <string_view>

#include "accounts/url.h"

namespace mistrova::accounts {

class Account {
public:
    virtual ~Account() = default;

    [[nodiscard]] virtual bool AddressIsNull() const = 0;
    // Same canonical address text as the other's GetAddress, exactly.
    [[nodiscard]] virtual bool Cmp(const Account& other) const = 0;
    [[nodiscard]] virtual std::string GetAddress() const = 0;
    [[nodiscard]] virtual URL GetUrl() const = 0;
    // Only the adapters call this, before the account is shared.
    virtual void Init(std::string_view address, const URL& url) = 0;
};

using AccountPtr = std::shared_ptr<const Account>;

}  // namespace mistrova::accounts
