// The confirmation of a send on Solana: doPreviewSend builds the exact
// message a sending function would sign and keeps it under an id;
// doSendPreviewed signs and sends exactly those bytes, answering as that
// function.
#include "base/diagnostics.h"
#include "base/secure_bytes.h"
#include "base/wipe_on_exit.h"
#include "chainaccounts/chain_kinds.h"
#include "common/activity/known_addresses.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "common/msg.h"
#include "common/preview_arguments.h"
#include "solchain/preview_record.h"
#include "solchain/priority_fee.h"
#include "solchain/preview_store.h"
#include "solchain/send_draft.h"
#include "solchain/send_tx.h"
#include "solchain/sign_tx.h"
#include "solchain/sol_chain.h"
#include "solchain/tx/compute_budget.h"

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

// What the wallet's records say of whom the send pays: the SOL receiver,
// or the owner receiving a token payment or mint. Making a token account
// pays nobody.
std::vector<activity::RecipientWarning> knownWarnings(const solchain::DraftStep& step) {
    if (step.kind != "transfer" && !step.amount) return {};
    std::vector<std::string> own;
    if (auto* keys = chainaccounts::accountsOf(chainaccounts::ChainKind::Sol).keyStore()) {
        for (const accounts::AccountPtr& account : keys->Accounts()) own.push_back(account->GetAddress());
    }
    const auto known = activity::knownAddresses("sol", networkName(G_NetType), std::move(own));
    return activity::recipientWarnings(activity::checkRecipient(known, solchain::tx::toBase58(step.recipient)));
}

// The compute budget the node's recent fees call for; none when it has no
// such method, cannot say, or saw no fee above zero for these accounts. The
// limit comes from a simulation of the transaction without the budget.
std::optional<solchain::ComputeBudget> budgetFor(const solchain::SolNode& node, const solchain::SendDraft& draft) {
    auto fees = node.recentPrioritizationFees(solchain::writableAccounts(draft.tx.message));
    if (!fees) {
        diag("getRecentPrioritizationFees: " + fees.error().message);
        return std::nullopt;
    }
    if (!fees->has_value()) return std::nullopt;
    auto price = solchain::medianNonZeroFee(**fees);
    if (!price) return std::nullopt;
    std::optional<std::uint64_t> used;
    if (auto wire = solchain::tx::serializeTransaction(draft.tx)) used = node.simulate(*wire).unitsConsumed;
    return solchain::ComputeBudget{solchain::unitLimitFor(used), *price};
}

// The draft's transaction with the budget's two instructions in front, on
// the same block hash.
Result<solchain::SendDraft> withBudget(solchain::SendDraft draft, const solchain::ComputeBudget& budget) {
    const solchain::tx::Instruction instructions[] = {solchain::tx::setComputeUnitLimit(budget.unitLimit),
                                                      solchain::tx::setComputeUnitPrice(budget.unitPrice),
                                                      draft.instruction};
    auto budgeted = solchain::tx::newTransaction(instructions, draft.tx.message.recentBlockhash, draft.payer);
    if (!budgeted) return fail(budgeted.error());
    draft.tx = std::move(*budgeted);
    return draft;
}

std::string previewOf(const std::string& name, const solchain::SendDraft& unbudgeted) {
    const solchain::SolNode node(unbudgeted.client, G_Timeout);
    const auto budget = budgetFor(node, unbudgeted);
    auto budgeted = budget ? withBudget(unbudgeted, *budget) : Result<solchain::SendDraft>(unbudgeted);
    if (!budgeted) return GetResult(MsgCode::Failed, budgeted.error().message);
    const solchain::SendDraft& draft = *budgeted;
    auto message = solchain::tx::serializeMessage(draft.tx.message);
    if (!message) return GetResult(MsgCode::Failed, message.error().message);
    auto chain = askChain(node, draft, *message);
    if (!chain) return GetResult(MsgCode::ChainInfoFailed, chain.error().message);

    solchain::PreviewFacts facts;
    facts.draft = &draft;
    facts.message = *message;
    facts.chain = std::move(*chain);
    facts.network = networkName(G_NetType);
    facts.known = knownWarnings(draft.step);
    facts.budget = budget;
    facts.id = solchain::previewStore().add(
        solchain::PendingSend{name, G_NetType, draft.client->url(), draft.signer, draft.tx, *message, draft.step});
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
    // Nor does it replace a transaction: a Solana transaction is never stuck
    // behind another, it expires with its block hash.
    if (name == kDeploy || name == "doReplaceTx") return GetResult(MsgCode::Failed, kNotSupport);
    auto draft = draftFor(name, *texts);
    if (!draft) return answerOf(draft.error());
    return previewOf(name, *draft);
}

std::string SolChain::SendPreviewed(const std::string& id, const std::string& pass) {
    // A preview past its lifetime is past its block hash's too: the page
    // previews again.
    const bool expired = solchain::previewStore().expired(id);
    auto pending = solchain::previewStore().find(id);
    if (!pending) {
        return GetResult(expired ? MsgCode::BlockhashExpired : MsgCode::PreviewUnavailable, pending.error().message);
    }
    if (pending->netType != G_NetType) return GetResult(MsgCode::PreviewUnavailable, "previewed on another network");
    auto client = GetSolConnection();
    if (!client) return GetResult(MsgCode::Failed, "connect is nil");
    if (client->url() != pending->nodeUrl) return GetResult(MsgCode::PreviewUnavailable, "the node has changed");
    const solchain::SolNode node(client, G_Timeout);
    if (auto fresh = blockhashStillValid(node, pending->tx.message.recentBlockhash); !fresh) {
        return GetResult(MsgCode::BlockhashExpired, fresh.error().message);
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
    auto signature = solchain::sendSignedTransaction(node, *signedTx, pending->step);
    if (!signature) return GetResult(MsgCode::Failed, signature.error().message);
    return sent(pending->name, *signature);
}

}  // namespace mistrova
