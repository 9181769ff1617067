// Balance and the fee of a plain transfer.
#include <chrono>

#include "accounts/eth/address.h"
#include "base/decimal.h"
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/ether_units.h"
#include "ethchain/tx_builders.h"

namespace mistrova {
namespace {

std::string nowMillis() {
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string EthChain::GetBalance(const std::string& add) {
    auto client = GetEthConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    diag("start: " + nowMillis());
    ethchain::EthNode node(client);
    const auto deadline = ethchain::Deadline::after(G_Timeout);
    auto wei = node.balanceAt(accounts::eth::parseAddressLenient(add), deadline);
    diag("end  : " + nowMillis());
    if (!wei) return GetResult(MsgCode::BalanceFailed, wei.error().message);
    // A balance of another chain than the one the network pinned would be
    // shown under this network's name: refuse it like a send.
    auto chain = ethchain::pinnedChainId(node, deadline);
    if (!chain) return GetResult(MsgCode::BalanceFailed, chain.error().message);
    return balanceResult(add, ethchain::weiToether(*wei), chain->str());
}

std::string EthChain::GetFee() {
    auto client = GetEthConnection();
    if (!client) {
        diag("doGetFee: connection is nil");
        return "";
    }
    ethchain::EthNode node(client);
    auto price = node.gasPrice(ethchain::Deadline::after(G_Timeout));
    if (!price) {
        diag("get price error:" + price.error().message);
        return "";
    }
    // A hostile gas price must not wrap around to a small fee.
    const BigInteger fee = BigInteger(*price) * ethchain::kTransferGas;
    if (fee > std::numeric_limits<ethtypes::U256>::max()) {
        diag("get price error:the fee exceeds 256 bits");
        return "";
    }
    return ethchain::weiToether(static_cast<ethtypes::U256>(fee));
}

}  // namespace mistrova
