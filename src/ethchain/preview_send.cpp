// The confirmation of a send: doPreviewSend builds the exact transaction a
// sending function would sign and keeps it under an id; doSendPreviewed
// signs and sends exactly that transaction, answering as that function.
#include <algorithm>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "base/guarded_json.h"
#include "base/hex.h"
#include "base/secure_bytes.h"
#include "base/wipe_on_exit.h"
#include "common/activity/journal.h"
#include "common/activity/known_addresses.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "common/preview_arguments.h"
#include "ethchain/account_lookup.h"
#include "ethchain/eth_chain.h"
#include "ethchain/preview_query.h"
#include "ethchain/preview_record.h"
#include "ethchain/preview_sign.h"
#include "ethchain/preview_store.h"
#include "ethchain/replace_tx.h"
#include "ethchain/send_draft.h"
#include "ethchain/sent_nonces.h"
#include "ethchain/tx_builders.h"

namespace mistrova {
namespace {

using ethchain::tx::U256;
using Texts = std::vector<std::string>;

constexpr const char* kTransfer = "doTransfer";
constexpr const char* kInvoke = "doInvokeContract";
constexpr const char* kDeploy = "doDeployContract";
constexpr const char* kReplace = "doReplaceTx";

// A deployment's gas: the node's estimate of the creation from the
// account (the fee is not known yet, so no gas price is given).
ethchain::Answered<ethchain::SendDraft> estimatedDeployment(ethchain::SendDraft draft) {
    ethchain::CallMsg msg;
    msg.from = accounts::eth::parseAddressLenient(draft.account->GetAddress());
    msg.data = draft.data;
    auto gas = ethchain::EthNode(draft.client).estimateGas(msg, ethchain::Deadline::none());
    if (!gas) return std::unexpected(GetResult(MsgCode::GasEstimateFailed, gas.error().message));
    draft.gas = *gas;
    return draft;
}

// The send's own building of the transaction, up to nonce and fees.
ethchain::Answered<ethchain::SendDraft> draftFor(const std::string& name, const Texts& a) {
    if (name == kTransfer) return ethchain::transferDraft(a[0], a[1], a[2]);
    if (name == kInvoke) {
        auto input = ethchain::invocationInput(a[0], a[1], a[2], a[3], a[4]);
        if (!input) return std::unexpected(input.error());
        return ethchain::invocationDraft(std::move(*input));
    }
    auto draft = ethchain::deploymentDraft(a[0], a[1], a[2], a[3]);
    if (!draft) return draft;
    return estimatedDeployment(std::move(*draft));
}

struct Fees {
    U256 tip = 0;
    U256 max = 0;
};

// The tip as the node quotes it; the cap twice the latest base fee plus the
// tip, so that the transaction survives a few full blocks. A chain without
// base fees: its gas price, the tip no higher than that.
Result<Fees> previewFees(const ethchain::ChainState& state) {
    if (state.baseFee) {
        const BigInteger max = BigInteger(*state.baseFee) * 2 + BigInteger(state.priorityFee);
        if (max > BigInteger(std::numeric_limits<U256>::max())) return fail("the fee cap exceeds 256 bits");
        return Fees{state.priorityFee, static_cast<U256>(max)};
    }
    return Fees{std::min(state.priorityFee, *state.gasPrice), *state.gasPrice};
}

// Where the warnings look: the payee of a coin transfer or token call, the
// contract of any other call, nobody for a deployment.
std::optional<crypto::Address20> recipientOf(const ethchain::SendDraft& draft,
                                             const std::optional<ethchain::TokenCall>& token) {
    if (token) return token->counterparty;
    return draft.to;
}

// The caps of a replacement: at least an eighth above the old ones and at
// least what the node quotes now; the cap never below the tip.
Fees replacementFees(const Fees& quoted, const ethchain::Replacement& replacement) {
    Fees fees{std::max(quoted.tip, replacement.minPriorityFee), std::max(quoted.max, replacement.minMaxFee)};
    fees.max = std::max(fees.max, fees.tip);
    return fees;
}

// What the wallet's records say of whom a payment pays: a coin transfer's
// or a token call's recipient. A contract called for anything else, a
// deployment and a cancellation pay nobody.
std::vector<activity::RecipientWarning> knownWarnings(const ethchain::PreviewFacts& facts) {
    if (!facts.recipient || (!facts.coinTransfer && !facts.token)) return {};
    std::vector<std::string> own;
    if (auto* keys = ethchain::keyStore()) {
        for (const accounts::AccountPtr& account : keys->Accounts()) own.push_back(account->GetAddress());
    }
    const auto known = activity::knownAddresses("eth", networkName(G_NetType), std::move(own));
    return activity::recipientWarnings(activity::checkRecipient(known, crypto::checksumAddress(*facts.recipient)));
}

std::string previewOf(const std::string& name, ethchain::SendDraft draft,
                      const std::optional<ethchain::Replacement>& replacement = std::nullopt) {
    ethchain::PreviewFacts facts;
    facts.coinTransfer = name == kTransfer || (replacement && replacement->note.kind == "transfer");
    facts.function = draft.function;
    if (draft.function) facts.token = ethchain::tokenCallOf(*draft.function, draft.data);
    facts.recipient = recipientOf(draft, facts.token);
    if (replacement && replacement->cancel) facts.recipient.reset();  // pays nobody
    facts.sender = draft.sender;

    ethchain::PreviewAsk ask;
    ask.sender = draft.sender;
    ask.recipient = facts.recipient;
    if (facts.token) ask.token = draft.to;
    ask.to = draft.to;
    ask.value = draft.value;
    ask.data = draft.data;
    ask.gas = draft.gas;
    auto state = ethchain::askChainState(*draft.client, ask);
    if (!state) return GetResult(MsgCode::ChainInfoFailed, state.error().message);
    if (auto pinned = checkPinnedChainId(G_NetType, draft.client->url(), state->chainId.str()); !pinned) {
        return GetResult(MsgCode::ChainInfoFailed, pinned.error().message);
    }
    auto fees = previewFees(*state);
    if (!fees) return GetResult(MsgCode::ChainInfoFailed, fees.error().message);
    std::uint64_t nonce = 0;
    if (replacement) {
        if (replacement->chainId != state->chainId) {
            return GetResult(MsgCode::NotReplaceable, "the transaction was sent on chain " + replacement->chainId.str());
        }
        nonce = replacement->nonce;
        *fees = replacementFees(*fees, *replacement);
    } else {
        auto next = ethchain::nextNonce(ethchain::EthNode(draft.client), state->chainId, draft.sender, state->pendingNonce);
        if (!next) return GetResult(MsgCode::ChainInfoFailed, next.error().message);
        nonce = *next;
    }

    ethchain::tx::DynamicFeeTx& tx = facts.tx;
    tx.chainId = state->chainId;
    tx.nonce = nonce;
    tx.maxPriorityFeePerGas = fees->tip;
    tx.maxFeePerGas = fees->max;
    tx.gas = draft.gas;
    tx.to = draft.to;
    tx.value = draft.value;
    tx.data = std::move(draft.data);
    facts.state = std::move(*state);
    facts.from = draft.account->GetAddress();
    facts.network = networkName(G_NetType);
    facts.known = knownWarnings(facts);

    ethchain::SendNote note =
        replacement ? replacement->note : ethchain::noteFor(name, facts.function, facts.tx.data);
    facts.id = ethchain::previewStore().add(
        ethchain::PendingSend{name, G_NetType, draft.client->url(), facts.from, facts.tx, std::move(note)});
    auto record = ethchain::previewRecord(facts);
    if (!record) {
        ethchain::previewStore().markSent(facts.id);  // never shown: never sent
        return GetResult(MsgCode::ChainInfoFailed, record.error().message);
    }
    return DataResult(*record);
}

// A replacement is sent only while the transaction it replaces is still
// pending in the journal; any other send never reuses a nonce this process
// has used since the preview.
Status nonceStillFree(const ethchain::PendingSend& pending, const crypto::Address20& sender) {
    const ethchain::tx::DynamicFeeTx& tx = pending.tx;
    if (!pending.note.replaces.empty()) {
        auto old = activity::find(pending.note.replaces);
        if (!old || !old->has_value() || (*old)->status != activity::kPending) {
            return fail("the transaction it replaces is no longer pending");
        }
        return {};
    }
    if (auto last = ethchain::lastSentNonce(tx.chainId, sender); last && last->nonce >= tx.nonce) {
        return fail("the account has sent nonce " + std::to_string(last->nonce) + " since");
    }
    return {};
}

// The answers of the named sending function.
std::string signFailure(const std::string& name, const std::string& text) {
    if (name == kDeploy) {
        diag("sign tx err");
        return RawResult(MsgCode::Failed, text);
    }
    if (name == kTransfer) diag("sign tx err");
    return GetResult(MsgCode::SignTransactionFailed, text);
}

std::string sendFailure(const std::string& name, const std::string& text) {
    if (name == kInvoke) return RawResult(MsgCode::Failed, text);
    if (name == kTransfer) diag("transfer err:" + text);
    return GetResult(MsgCode::SendTransactionFailed, text);
}

std::string sent(const std::string& name, const crypto::Hash32& hash) {
    const std::string text = "0x" + toHex(hash);
    // A replacement answers as a transfer does.
    return name == kTransfer || name == kReplace ? GetResult(MsgCode::Success, text) : DataResult(text);
}

std::string missingAccount(const std::string& name, const std::string& signer) {
    return name == kInvoke || name == kReplace ? GetResult(MsgCode::AccountNotFound, signer) : std::string();
}

}  // namespace

std::string EthChain::PreviewSend(const std::string& name, const std::string& args) {
    auto texts = previewArguments(name, args);
    if (!texts) return texts.error();
    const WipeOnExit wiped([&texts] {
        for (std::string& text : *texts) wipe(text);
    });
    if (name == kReplace) {
        auto replacing = ethchain::replacementDraft((*texts)[0], (*texts)[1]);
        if (!replacing) return replacing.error();
        return previewOf(name, std::move(replacing->draft), std::move(replacing->replacement));
    }
    auto draft = draftFor(name, *texts);
    if (!draft) return draft.error();
    return previewOf(name, std::move(*draft));
}

std::string EthChain::SendPreviewed(const std::string& id, const std::string& pass) {
    auto pending = ethchain::previewStore().find(id);
    if (!pending) return GetResult(MsgCode::PreviewUnavailable, pending.error().message);
    const std::string& name = pending->name;
    if (pending->netType != G_NetType) return GetResult(MsgCode::PreviewUnavailable, "previewed on another network");
    if (pass.empty() && name != kTransfer) {
        if (name == kDeploy) diag("parameter error");
        return GetResult(MsgCode::ParameterError);
    }
    auto client = GetEthConnection();
    if (!client) return GetResult(MsgCode::NodeConnectFailed);
    if (client->url() != pending->nodeUrl) return GetResult(MsgCode::PreviewUnavailable, "the node has changed");
    accounts::AccountPtr account = ethchain::findAccount(pending->signer);
    if (!account) return missingAccount(name, pending->signer);

    // A nonce this process has used since the preview is never signed again.
    const ethchain::tx::DynamicFeeTx& tx = pending->tx;
    const crypto::Address20 sender = accounts::eth::parseAddressLenient(pending->signer);
    if (auto free = nonceStillFree(*pending, sender); !free) {
        return GetResult(MsgCode::PreviewUnavailable, free.error().message);
    }
    auto signed_ = ethchain::signPreviewed(*account, pass, tx);
    if (!signed_) return signFailure(name, signed_.error().message);

    // Signed: from here on the id never serves again, whatever the node says.
    ethchain::previewStore().markSent(id);
    ethchain::ChainInfo info;
    info.from = sender;
    if (auto done = ethchain::sendTransaction(ethchain::EthNode(client), info, *signed_, pending->note); !done) {
        return sendFailure(name, done.error().message);
    }
    return sent(name, signed_->hash());
}

}  // namespace mistrova
