#pragma once
// A Solana account: the public key bytes and the key file's URL.
#include <cstdint>
#include <vector>

#include "accounts/account.h"

namespace mistrova::accounts::sol {

class SolAccount final : public Account {
public:
    [[nodiscard]] bool AddressIsNull() const override { return address_.empty(); }
    [[nodiscard]] bool Cmp(const Account& other) const override;
    [[nodiscard]] std::string GetAddress() const override;  // Base58
    [[nodiscard]] URL GetUrl() const override { return url_; }
    // Text that is not Base58 leaves the account empty (null, no URL).
    void Init(std::string_view address, const URL& url) override;

private:
    std::vector<std::uint8_t> address_;
    URL url_;
};

}  // namespace mistrova::accounts::sol
