// The confirmation of a send on Solana: doPreviewSend builds the exact
// message a sending function would sign and keeps it under an id;
// doSendPreviewed signs and sends exactly those bytes, answering as that
// function.
#include "base/diagnostics.h"
#include "base/secure_bytes.h"
#include "base/wipe_on_exit.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/preview_arguments.h"
#include "solchain/preview_record.h"
#include "solchain/preview_store.h"
#include "solchain/send_draft.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/sol_chain.h"

namespace mistrova {
namespace {

constexpr const char* kTransfer = "doTransfer";
constexpr const char* kDeploy = "doDeployContract";

Outcome<solchain::SendDraft> draftFor(const std::string& name, const std::vector<std::string>& a) {
    if (name == kTransfer) return solchain::transferDraft(a[0], a[1], a[2]);
    return solchain::tokenDraft(a[0], a[1], a[2], a[3], a[4]);
}

// What the node says about the draft. Only the balances must be known: a
// node that cannot quote the fee or simulate leaves those open.
Result<solchain::ChainFacts> askChain(const solchain::SolNode& node, const solchain::SendDraft& draft,
                                      const std::vector<std::uint8_t>& message) {
    solchain::ChainFacts facts;
    auto fee = node.feeForMessage(message);
    if (fee) {
        facts.fee = *fee;
    } else {
        diag("getFeeForMessage: " + fee.error().message);
    }
    auto payer = node.balance(draft.payer);
    if (!payer) return fail(payer.error());
    facts.payerLamports = *payer;
    auto recipient = node.balance(draft.step.recipient);
    if (!recipient) return fail(recipient.error());
    facts.recipientLamports = *recipient;
    auto wire = solchain::tx::serializeTransaction(draft.tx);
    if (!wire) return fail(wire.error());
    facts.simulation = node.simulate(*wire);
    return facts;
}

std::string previewOf(const std::string& name, const solchain::SendDraft& draft) {
    auto message = solchain::tx::serializeMessage(draft.tx.message);
    if (!message) return GetResult(MsgCode::Failed, message.error().message);
    const solchain::SolNode node(draft.client, G_Timeout);
    auto chain = askChain(node, draft, *message);
    if (!chain) return GetResult(MsgCode::ChainInfoFailed, chain.error().message);

    solchain::PreviewFacts facts;
    facts.draft = &draft;
    facts.message = *message;
    facts.chain = std::move(*chain);
    facts.network = networkName(G_NetType);
    facts.id = solchain::previewStore().add(
        solchain::PendingSend{name, G_NetType, draft.client->url(), draft.signer, draft.tx, *message});
    auto record = solchain::previewRecord(facts);
    if (!record) {
        solchain::previewStore().markSent(facts.id);  // never shown: never sent
        return GetResult(MsgCode::ChainInfoFailed, record.error().message);
    }
    return DataResult(*record);
}

// The block hash must still be one the chain takes. A node that cannot
// say is not trusted either way: the send's own preflight refuses a stale
// hash, and the two-minute limit holds regardless.
Status blockhashStillValid(const solchain::SolNode& node, const solchain::tx::Hash& hash) {
    auto valid = node.blockhashValid(hash);
    if (!valid) {
        diag("isBlockhashValid: " + valid.error().message);
        return {};
    }
    if (!*valid) return fail("the block hash has expired");
    return {};
}

std::string sent(const std::string& name, const std::string& signature) {
    return name == kTransfer ? GetResult(MsgCode::Success, signature) : DataResult(signature);
}

}  // namespace

std::string SolChain::PreviewSend(const std::string& name, const std::string& args) {
    auto texts = previewArguments(name, args);
    if (!texts) return texts.error();
    const WipeOnExit wiped([&texts] {
        for (std::string& text : *texts) wipe(text);
    });
    // Solana deploys nothing: the preview answers what the send answers.
    if (name == kDeploy) return GetResult(MsgCode::Failed, kNotSupport);
    auto draft = draftFor(name, *texts);
    if (!draft) return answerOf(draft.error());
    return previewOf(name, *draft);
}

std::string SolChain::SendPreviewed(const std::string& id, const std::string& pass) {
    auto pending = solchain::previewStore().find(id);
    if (!pending) return GetResult(MsgCode::PreviewUnavailable, pending.error().message);
    if (pending->netType != G_NetType) return GetResult(MsgCode::PreviewUnavailable, "previewed on another network");
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");
    if (client->url() != pending->nodeUrl) return GetResult(MsgCode::PreviewUnavailable, "the node has changed");
    const solchain::SolNode node(client, G_Timeout);
    if (auto fresh = blockhashStillValid(node, pending->tx.message.recentBlockhash); !fresh) {
        return GetResult(MsgCode::PreviewUnavailable, fresh.error().message);
    }

    // What is signed is the message that was shown, byte for byte.
    auto message = solchain::tx::serializeMessage(pending->tx.message);
    if (!message || *message != pending->message) {
        return GetResult(MsgCode::PreviewUnavailable, "the message differs from the preview");
    }
    auto signedTx = solchain::signTx(pending->signer, pass, pending->tx);
    if (!signedTx) return GetResult(MsgCode::Failed, signedTx.error().message);

    // Signed: from here on the id never serves again, whatever the node says.
    solchain::previewStore().markSent(id);
    auto signature = solchain::sendSignedTransaction(node, *signedTx);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return sent(pending->name, *signature);
}

}  // namespace mistrova
