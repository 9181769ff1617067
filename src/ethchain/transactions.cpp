// Looking a transaction up with its receipt.
#include <algorithm>

#include "base/hex.h"
#include "common/config.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/tx_info.h"

namespace mistrova {
namespace {

// A hash typed by the user, read like an address but 32 bytes long.
crypto::Hash32 parseHashLenient(std::string_view text) {
    crypto::Hash32 out{};
    const auto bytes = fixedBytesLenient(text, out.size());
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

}  // namespace

std::string EthChain::QueryTx(const std::string& hs) {
    const crypto::Hash32 hash = parseHashLenient(hs);
    auto client = GetEthConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    ethchain::EthNode node(client);
    const auto deadline = ethchain::Deadline::after(G_Timeout);
    auto tx = node.transactionByHash(hash, deadline);
    if (!tx) return tx.error().message;
    std::optional<nlohmann::json> receipt;
    if (auto found = node.transactionReceipt(hash, deadline)) receipt = std::move(*found);
    auto info = ethchain::txinfo(*tx, receipt, hash);
    if (!info) return info.error().message;
    return dumpJson(*info);
}

}  // namespace mistrova
