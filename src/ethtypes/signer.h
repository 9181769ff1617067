#pragma once
// Signs Ethereum transactions for one chain id. Only the EIP-1559 type is
// built by this program, so it is the only type the signer takes.
#include <span>

#include "base/error.h"
#include "ethtypes/dynamic_fee_tx.h"

namespace mistrova::ethtypes {

class Signer {
public:
    explicit Signer(U256 chainId) : chainId_(std::move(chainId)) {}

    [[nodiscard]] const U256& chainId() const { return chainId_; }

    // Refuses a transaction whose chain id differs from the signer's
    // ("invalid chain id for signer"). secret: 32-byte secp256k1 scalar.
    [[nodiscard]] Result<SignedDynamicFeeTx> sign(const DynamicFeeTx& tx,
                                                  std::span<const std::uint8_t> secret) const;

    // The sender's address, recovered from the signature.
    [[nodiscard]] Result<Address> sender(const SignedDynamicFeeTx& signedTx) const;

private:
    U256 chainId_;
};

// The signer of the newest rules for a chain id.
[[nodiscard]] inline Signer latestSignerForChainId(const U256& chainId) { return Signer(chainId); }

}  // namespace mistrova::ethtypes
