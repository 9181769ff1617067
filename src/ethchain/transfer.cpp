// Sending the native coin.
#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/config.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"
#include "ethchain/ether_units.h"
#include "ethchain/tx_builders.h"

namespace mistrova {

std::string EthChain::Transfer(const std::string& from, const std::string& to, const std::string& value,
                               const std::string& pass) {
    auto client = GetEthConnection();
    if (!client) {
        diag("doTransfer: connection is nil");
        return GetResult(MsgCode::NodeConnectFailed);
    }
    accounts::AccountPtr account = ethchain::findAccount(from);
    if (!account) return "";

    auto wei = ethchain::etherTowei(value);
    if (!wei) return GetResult(MsgCode::EthToWeiFailed, wei.error().message);
    // A typo in the recipient must not pay another address.
    auto recipient = accounts::eth::parseAddressStrict(to);
    if (!recipient) return GetResult(MsgCode::ParameterError, recipient.error().message);

    ethchain::EthNode node(client);
    auto info = ethchain::getChainInfo(node, accounts::eth::parseAddressLenient(from));
    if (!info) return GetResult(MsgCode::ChainInfoFailed, info.error().message);

    auto tx = ethchain::newDynamicTx(*info, *recipient, *wei);
    auto signed_ = ethchain::keyStore()->SignTxWithPassphrase(*account, pass, tx, info->chainId);
    if (!signed_) {
        diag("sign tx err");
        return GetResult(MsgCode::SignTransactionFailed, signed_.error().message);
    }
    if (auto sent = ethchain::sendTransaction(node, *info, *signed_); !sent) {
        diag("transfer err:" + sent.error().message);
        return GetResult(MsgCode::SendTransactionFailed, sent.error().message);
    }
    return GetResult(MsgCode::Success, "0x" + toHex(signed_->hash()));
}

}  // namespace mistrova
