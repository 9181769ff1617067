#pragma once
// Puts signatures into Ethereum transactions of one chain id. Only the
// EIP-1559 type is built by this program, so it is the only type taken. The
// key never comes here: the key store signs signingHash(tx) and the
// signature is attached below.
#include <span>

#include "base/error.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain::tx {

class Signer {
public:
    explicit Signer(U256 chainId) : chainId_(std::move(chainId)) {}

    [[nodiscard]] const U256& chainId() const { return chainId_; }

    // The transaction with signature, the 65-byte recoverable signature
    // r || s || v (v 0 or 1) of signingHash(tx). Refuses a transaction whose
    // chain id differs from the signer's ("invalid chain id for signer").
    [[nodiscard]] Result<SignedDynamicFeeTx> withSignature(const DynamicFeeTx& tx,
                                                           std::span<const std::uint8_t> signature) const;

    // The sender's address, recovered from the signature.
    [[nodiscard]] Result<Address> sender(const SignedDynamicFeeTx& signedTx) const;

private:
    U256 chainId_;
};

// The signer of the newest rules for a chain id.
[[nodiscard]] inline Signer latestSignerForChainId(const U256& chainId) { return Signer(chainId); }

}  // namespace mistrova::ethchain::tx
