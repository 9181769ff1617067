// The native coin: balance, the fee of a plain transfer, and sending it.
#include <chrono>

#include "accounts/eth/address.h"
#include "base/decimal.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/res_balance.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"
#include "ethchain/eth_node.h"
#include "ethchain/ether_units.h"
#include "ethchain/send_draft.h"
#include "ethchain/tx_builders.h"

// Balance and the fee of a plain transfer.
namespace mistrova {
namespace {

std::string nowMillis() {
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

// Answers with the balance in ether and the chain id, or with an error envelope. Both node calls
// share one deadline, so they draw on the same time limit. The balance is read first but not shown
// until the chain check has passed.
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

// Multiplies the node's gas price by the gas of a plain transfer. Each failure answers with empty
// text, and its reason goes only to the diagnostics.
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
    // BigInteger holds the exact product, so an oversized fee is still visible here; the test must
    // stay ahead of the narrowing cast below.
    if (fee > std::numeric_limits<ethchain::tx::U256>::max()) {
        diag("get price error:the fee exceeds 256 bits");
        return "";
    }
    return ethchain::weiToether(static_cast<ethchain::tx::U256>(fee));
}

}  // namespace mistrova

// Sending the native coin.
namespace mistrova {

namespace ethchain {

// Gathers and checks what a transfer needs, without the password and without signing. The order
// decides which error the page sees first: connection, account, amount, then recipient. The error
// side already holds the finished answer, which Transfer returns unchanged.
Answered<SendDraft> transferDraft(const std::string& from, const std::string& to, const std::string& value) {
    SendDraft draft;
    draft.client = GetEthConnection();
    if (!draft.client) {
        diag("doTransfer: connection is nil");
        return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    }
    draft.account = findAccount(from);
    // An unknown sender answers with empty text, not with an envelope.
    if (!draft.account) return std::unexpected(std::string());

    auto wei = etherTowei(value);
    if (!wei) return std::unexpected(GetResult(MsgCode::EthToWeiFailed, wei.error().message));
    // A typo in the recipient must not pay another address.
    auto recipient = accounts::eth::parseAddressStrict(to);
    if (!recipient) return std::unexpected(GetResult(MsgCode::ParameterError, recipient.error().message));
    // Lenient reading is enough for the sender: findAccount matches the exact address text, so
    // from already names an account we hold.
    draft.sender = accounts::eth::parseAddressLenient(from);
    draft.to = *recipient;
    draft.value = *wei;
    draft.gas = kTransferGas;
    return draft;
}

}  // namespace ethchain

// Runs draft, chain info, build, sign and send in that order. A failing step ends the transfer
// with its own answer, so nothing reaches the node unsigned.
std::string EthChain::Transfer(const std::string& from, const std::string& to, const std::string& value,
                               const std::string& pass) {
    auto draft = ethchain::transferDraft(from, to, value);
    if (!draft) return draft.error();

    ethchain::EthNode node(draft->client);
    auto info = ethchain::getChainInfo(node, draft->sender);
    if (!info) return GetResult(MsgCode::ChainInfoFailed, info.error().message);

    auto tx = ethchain::newDynamicTx(*info, *draft->to, draft->value);
    // The dereference of keyStore() rests on the draft: findAccount gives null when no key store
    // exists, so a draft with an account means there is one. The chain id goes into the signature
    // and ties it to that chain.
    auto signed_ = ethchain::signTx(*ethchain::keyStore(), *draft->account, pass, tx, info->chainId);
    if (!signed_) {
        diag("sign tx err");
        return GetResult(MsgCode::SignTransactionFailed, signed_.error().message);
    }
    if (auto sent = ethchain::sendTransaction(node, *info, *signed_, ethchain::SendNote{}); !sent) {
        diag("transfer err:" + sent.error().message);
        return GetResult(MsgCode::SendTransactionFailed, sent.error().message);
    }
    // The hash is computed here from the signed transaction and not taken from a reply of the
    // node.
    return GetResult(MsgCode::Success, "0x" + toHex(signed_->hash()));
}

}  // namespace mistrova
