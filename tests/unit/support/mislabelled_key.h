#pragma once
// A key that names another address (the second development account) than
// its material, so that writing it fails the read-back verification.
#include <string>

#include "accounts/eth/eth_key.h"
#include "support/dev_keys.h"

namespace mistrova::testing {

class MislabelledKey final : public accounts::eth::EthKey {
public:
    using accounts::eth::EthKey::EthKey;
    std::string GetStringAddress() const override { return kDevAddress2; }
};

}  // namespace mistrova::testing
