#include "ethchain/tx_builders.h"

#include <limits>
#include <string>

#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/activity/journal.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "ethchain/journal_note.h"
#include "ethchain/sent_nonces.h"
#include "ethchain/tx/signer.h"

namespace mistrova::ethchain {

namespace {

// The last nonce this wallet used for the account on the chain while its
// transaction may still be in flight: the higher of what this process sent
// and what the journal holds as unsent or pending (from an earlier run, or
// another window).
std::optional<SentNonce> lastUsedNonce(const ethchain::tx::U256& chainId, const crypto::Address20& from,
                                       bool& fromJournal) {
    auto last = lastSentNonce(chainId, from);
    fromJournal = false;
    if (auto kept = openJournalNonce(chainId, from); kept && (!last || kept->nonce > last->nonce)) {
        fromJournal = true;
        return SentNonce{kept->nonce, kept->hash};
    }
    return last;
}

// The node no longer holds a transaction the journal still counts as in
// flight: it was dropped (or, unsent, never reached the node).
// False when the record could not be changed.
bool markDropped(const crypto::Hash32& hash) {
    const std::string id = "0x" + toHex(hash);
    auto found = activity::find(id);
    if (!found || !found->has_value() || !(*found)->open()) return false;
    activity::ActivityRecord record = std::move(**found);
    record.status = activity::kDropped;
    if (auto saved = activity::save(record); !saved) {
        diag("activity: cannot mark " + id + ": " + saved.error().message);
        return false;
    }
    return true;
}

}  // namespace

// The node's pending count, unless this wallet already used a nonce of the
// account on the chain at or above it: then the nonce after that one, for
// as long as the node holds that transaction. A node that no longer knows
// it (restarted, or it dropped the transaction from its pool) starts again
// from its own count; one that cannot say keeps the nonce above ours,
// which at worst makes the new transaction wait, never replace.
Result<std::uint64_t> nextNonce(const EthNode& node, const ethchain::tx::U256& chainId, const crypto::Address20& from,
                                std::uint64_t pending) {
    bool fromJournal = false;
    auto last = lastUsedNonce(chainId, from, fromJournal);
    if (!last || pending > last->nonce) return pending;
    auto known = node.knowsTransaction(last->hash, Deadline::none());
    if (known && !*known) {
        diag("nonce: the node no longer knows transaction 0x" + toHex(last->hash) + "; using its count " +
             std::to_string(pending));
        // An older record of the journal may still be in flight: look again
        // once this one no longer counts.
        if (fromJournal && markDropped(last->hash)) return nextNonce(node, chainId, from, pending);
        if (fromJournal) return pending;
        forgetSentNonce(chainId, from, *last);
        return pending;
    }
    if (!known) {
        diag("nonce: cannot tell whether the node holds transaction 0x" + toHex(last->hash) + " (" +
             known.error().message + "); keeping the nonce above it");
    }
    if (last->nonce == std::numeric_limits<std::uint64_t>::max()) {
        return fail("the account has used every nonce on this chain");
    }
    return last->nonce + 1;
}

Result<ChainInfo> getChainInfo(const EthNode& node, const crypto::Address20& from) {
    const Deadline none = Deadline::none();
    ChainInfo info;
    info.from = from;
    auto nonce = node.nonceAt(from, none);
    if (!nonce) return fail(nonce.error());
    auto price = node.gasPrice(none);
    if (!price) return fail(price.error());
    info.gasPrice = *price;
    auto tip = node.maxPriorityFeePerGas(none);
    if (!tip) return fail(tip.error());
    info.priorityFee = *tip;
    auto chain = pinnedChainId(node, none);
    if (!chain) return fail(chain.error());
    info.chainId = *chain;
    auto next = nextNonce(node, info.chainId, from, *nonce);
    if (!next) return fail(next.error());
    info.nonce = *next;
    return info;
}

Result<ethchain::tx::SignedDynamicFeeTx> signTx(accounts::keystore::KeyStore& keys, const accounts::Account& account,
                                                std::string_view password, const ethchain::tx::DynamicFeeTx& tx,
                                                const ethchain::tx::U256& chainId) {
    auto signature = keys.SignHashWithPassphrase(account, password, ethchain::tx::signingHash(tx));
    if (!signature) return fail(signature.error());
    return ethchain::tx::latestSignerForChainId(chainId).withSignature(tx, *signature);
}

Status sendTransaction(const EthNode& node, const ChainInfo& info, const ethchain::tx::SignedDynamicFeeTx& tx,
                       const SendNote& note) {
    // Recorded and synced first: a transaction the node may hold is never
    // one the journal does not know.
    const activity::ActivityRecord record = journalRecord(tx, info.from, note);
    if (auto saved = activity::save(record); !saved) {
        return fail(Error::wrap("not sent: the activity journal cannot record it", saved.error()));
    }
    auto sent = node.sendRawTransaction(tx, Deadline::none());
    if (auto marked = activity::markBroadcast(record.id, sent.has_value()); !marked) {
        diag("activity: cannot mark " + record.id + ": " + marked.error().message);
    }
    if (!sent) return sent;
    rememberSentNonce(tx.tx.chainId, info.from, SentNonce{tx.tx.nonce, tx.hash()});
    return {};
}

Result<ethchain::tx::U256> pinnedChainId(const EthNode& node, const Deadline& d) {
    auto chain = node.chainId(d);
    if (!chain) return fail(chain.error());
    if (auto pinned = checkPinnedChainId(G_NetType, node.url(), chain->str()); !pinned) return fail(pinned.error());
    return chain;
}

namespace {

ethchain::tx::DynamicFeeTx baseTx(const ChainInfo& info, std::uint64_t gas) {
    ethchain::tx::DynamicFeeTx tx;
    tx.chainId = info.chainId;
    tx.nonce = info.nonce;
    tx.maxPriorityFeePerGas = info.priorityFee;
    tx.maxFeePerGas = info.gasPrice;
    tx.gas = gas;
    return tx;
}

}  // namespace

ethchain::tx::DynamicFeeTx newDynamicTx(const ChainInfo& info, const crypto::Address20& to,
                                        const ethchain::tx::U256& value) {
    ethchain::tx::DynamicFeeTx tx = baseTx(info, kTransferGas);
    tx.to = to;
    tx.value = value;
    return tx;
}

ethchain::tx::DynamicFeeTx newDeployTx(const ChainInfo& info, std::uint64_t gas, ethchain::tx::Bytes data) {
    ethchain::tx::DynamicFeeTx tx = baseTx(info, gas);
    tx.data = std::move(data);
    return tx;
}

ethchain::tx::DynamicFeeTx newCallContractTx(const ChainInfo& info, std::uint64_t gas,
                                             const crypto::Address20& contract, ethchain::tx::Bytes data) {
    ethchain::tx::DynamicFeeTx tx = baseTx(info, gas);
    tx.to = contract;
    tx.data = std::move(data);
    return tx;
}

}  // namespace mistrova::ethchain
