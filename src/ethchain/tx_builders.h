#pragma once
// Every transaction this chain sends is an EIP-1559 (type 2) transaction with
// an empty access list, filled by one rule: chain id, the next nonce (see
// getChainInfo), priority fee and max fee exactly as the node quotes them.
#include <optional>
#include <string_view>

#include "accounts/keystore/keystore.h"
#include "base/error.h"
#include "ethchain/eth_node.h"
#include "ethchain/journal_note.h"
#include "ethchain/tx/dynamic_fee_tx.h"

namespace mistrova::ethchain {

struct ChainInfo {
    crypto::Address20 from{};  // the account the nonce is for
    std::uint64_t nonce = 0;
    ethchain::tx::U256 gasPrice = 0;
    ethchain::tx::U256 priorityFee = 0;
    ethchain::tx::U256 chainId = 0;
};

inline constexpr std::uint64_t kTransferGas = 21000;

// Asks, in order and without a limit of its own: nonce at "pending", gas
// price, priority fee, chain id; stops at the first failure. The chain id
// must match the one pinned for the selected network's node (see
// common/chain_pin.h). The nonce is never at or below one this process sent
// for the account on that chain while the node still holds that transaction
// (see sent_nonces.h), nor at or below one the activity journal holds as
// unsent or pending while the node still holds that transaction.
[[nodiscard]] Result<ChainInfo> getChainInfo(const EthNode& node, const crypto::Address20& from);

// The nonce of the account's next transaction from the node's pending
// count: above the last one this process sent while the node still holds
// that transaction (asks the node only then).
[[nodiscard]] Result<std::uint64_t> nextNonce(const EthNode& node, const ethchain::tx::U256& chainId,
                                              const crypto::Address20& from, std::uint64_t pending);

// Sends a transaction signed for info's account. It is first recorded in
// the activity journal and synced (nothing is sent when that fails), then
// marked with the node's answer. One the node takes is remembered, so that
// the next send of the account never reuses its nonce; a refused send is
// not: its nonce is still free.
[[nodiscard]] Status sendTransaction(const EthNode& node, const ChainInfo& info,
                                     const ethchain::tx::SignedDynamicFeeTx& tx, const SendNote& note);

// The transaction signed by the account's key: the key store signs its
// signing hash under the password (the key is wiped before it answers) and
// the signature goes into the envelope here.
[[nodiscard]] Result<ethchain::tx::SignedDynamicFeeTx> signTx(accounts::keystore::KeyStore& keys,
                                                              const accounts::Account& account,
                                                              std::string_view password,
                                                              const ethchain::tx::DynamicFeeTx& tx,
                                                              const ethchain::tx::U256& chainId);

// The node's chain id, checked against the pin of the selected network.
[[nodiscard]] Result<ethchain::tx::U256> pinnedChainId(const EthNode& node, const Deadline& d);

[[nodiscard]] ethchain::tx::DynamicFeeTx newDynamicTx(const ChainInfo& info, const crypto::Address20& to,
                                                      const ethchain::tx::U256& value);
[[nodiscard]] ethchain::tx::DynamicFeeTx newDeployTx(const ChainInfo& info, std::uint64_t gas,
                                                     ethchain::tx::Bytes data);
[[nodiscard]] ethchain::tx::DynamicFeeTx newCallContractTx(const ChainInfo& info, std::uint64_t gas,
                                                           const crypto::Address20& contract,
                                                           ethchain::tx::Bytes data);

}  // namespace mistrova::ethchain
