// Sending the native coin.
#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/config.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"
#include "ethchain/ether_units.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx_builders.h"

namespace mistrova {

namespace ethchain {

// The checks run in a fixed order and the first refusal is the answer: connection, account,
// amount, recipient.
Answered<SendDraft> transferDraft(const std::string& from, const std::string& to, const std::string& value) {
    SendDraft draft;
    draft.client = GetEthConnection();
    if (!draft.client) {
        diag("doTransfer: connection is nil");
        return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    }
    draft.account = findAccount(from);
    // An unknown sender is answered with the empty text, not with an envelope like the other
    // refusals.
    if (!draft.account) return std::unexpected(std::string());

    auto wei = etherTowei(value);
    if (!wei) return std::unexpected(GetResult(MsgCode::EthToWeiFailed, wei.error().message));
    // A typo in the recipient must not pay another address.
    auto recipient = accounts::eth::parseAddressStrict(to);
    if (!recipient) return std::unexpected(GetResult(MsgCode::ParameterError, recipient.error().message));
    // Only the sender is read leniently, and only after findAccount has matched the same text to
    // an account.
    draft.sender = accounts::eth::parseAddressLenient(from);
    draft.to = *recipient;
    draft.value = *wei;
    draft.gas = kTransferGas;
    return draft;
}

}  // namespace ethchain

// Drafts, asks for the chain information, signs and sends, stopping at the first failure. The
// password is used only for signing, so a refused draft or failed chain information ends the call
// before it is needed.
std::string EthChain::Transfer(const std::string& from, const std::string& to, const std::string& value,
                               const std::string& pass) {
    auto draft = ethchain::transferDraft(from, to, value);
    if (!draft) return draft.error();

    ethchain::EthNode node(draft->client);
    auto info = ethchain::getChainInfo(node, draft->sender);
    if (!info) return GetResult(MsgCode::ChainInfoFailed, info.error().message);

    // transferDraft sets the recipient in every draft it returns, so this dereference has a value.
    auto tx = ethchain::newDynamicTx(*info, *draft->to, draft->value);
    auto signed_ = ethchain::keyStore()->SignTxWithPassphrase(*draft->account, pass, tx, info->chainId);
    if (!signed_) {
        diag("sign tx err");
        return GetResult(MsgCode::SignTransactionFailed, signed_.error().message);
    }
    if (auto sent = ethchain::sendTransaction(node, *info, *signed_); !sent) {
        diag("transfer err:" + sent.error().message);
        return GetResult(MsgCode::SendTransactionFailed, sent.error().message);
    }
    // The hash is taken from the signed transaction and answered only once sendTransaction has
    // succeeded.
    return GetResult(MsgCode::Success, "0x" + toHex(signed_->hash()));
}

}  // namespace mistrova
