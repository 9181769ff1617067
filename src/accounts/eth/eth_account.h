#pragma once
// An Ethereum-family account: 20 address bytes and the key file's URL.
#include "accounts/account.h"
#include "crypto/eip55.h"

namespace mistrova::accounts::eth {

class EthAccount final : public Account {
public:
    [[nodiscard]] bool AddressIsNull() const override;
    [[nodiscard]] bool Cmp(const Account& other) const override;
    [[nodiscard]] std::string GetAddress() const override;  // EIP-55 with "0x"
    [[nodiscard]] URL GetUrl() const override { return url_; }
    void Init(std::string_view address, const URL& url) override;

    [[nodiscard]] const crypto::Address20& address() const { return address_; }

private:
    crypto::Address20 address_{};
    URL url_;
};

}  // namespace mistrova::accounts::eth
