#include "ethchain/tx_builders.h"

#include "common/chain_pin.h"
#include "common/config.h"

namespace mistrova::ethchain {

Result<ChainInfo> getChainInfo(const EthNode& node, const crypto::Address20& from) {
    const Deadline none = Deadline::none();
    ChainInfo info;
    auto nonce = node.nonceAt(from, none);
    if (!nonce) return fail(nonce.error());
    info.nonce = *nonce;
    auto price = node.gasPrice(none);
    if (!price) return fail(price.error());
    info.gasPrice = *price;
    auto tip = node.maxPriorityFeePerGas(none);
    if (!tip) return fail(tip.error());
    info.priorityFee = *tip;
    auto chain = pinnedChainId(node, none);
    if (!chain) return fail(chain.error());
    info.chainId = *chain;
    return info;
}

Result<ethtypes::U256> pinnedChainId(const EthNode& node, const Deadline& d) {
    auto chain = node.chainId(d);
    if (!chain) return fail(chain.error());
    if (auto pinned = checkPinnedChainId(G_NetType, node.url(), chain->str()); !pinned) return fail(pinned.error());
    return chain;
}

namespace {

ethtypes::DynamicFeeTx baseTx(const ChainInfo& info, std::uint64_t gas) {
    ethtypes::DynamicFeeTx tx;
    tx.chainId = info.chainId;
    tx.nonce = info.nonce;
    tx.maxPriorityFeePerGas = info.priorityFee;
    tx.maxFeePerGas = info.gasPrice;
    tx.gas = gas;
    return tx;
}

}  // namespace

ethtypes::DynamicFeeTx newDynamicTx(const ChainInfo& info, const crypto::Address20& to,
                                    const ethtypes::U256& value) {
    ethtypes::DynamicFeeTx tx = baseTx(info, kTransferGas);
    tx.to = to;
    tx.value = value;
    return tx;
}

ethtypes::DynamicFeeTx newDeployTx(const ChainInfo& info, std::uint64_t gas, ethtypes::Bytes data) {
    ethtypes::DynamicFeeTx tx = baseTx(info, gas);
    tx.data = std::move(data);
    return tx;
}

ethtypes::DynamicFeeTx newCallContractTx(const ChainInfo& info, std::uint64_t gas,
                                         const crypto::Address20& contract, ethtypes::Bytes data) {
    ethtypes::DynamicFeeTx tx = baseTx(info, gas);
    tx.to = contract;
    tx.data = std::move(data);
    return tx;
}

}  // namespace mistrova::ethchain
