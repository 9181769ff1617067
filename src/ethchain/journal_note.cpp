/*
 * Turns a signed transaction and its note into a journal record, and reads the journal back to
 * find the highest nonce still open for an account. Notes are derived from the function name and
 * the call data, then passed to journalRecord, which stores numbers as decimal texts.
 * openJournalNonce parses those texts again and skips records it cannot read.
 */
#include "ethchain/journal_note.h"

#include <algorithm>
#include <limits>

#include "base/decimal.h"
#include "base/diagnostics.h"
#include "base/hex.h"
#include "common/activity/journal.h"
#include "common/chain_pin.h"
#include "common/config.h"

namespace mistrova::ethchain {
namespace {

// A nonce the journal kept, read with the one decimal parser.
std::optional<std::uint64_t> storedNonce(const std::string& text) {
    auto value = parseDecimalDigits(text);
    // Compared as a big integer, since a cast before the check would cut a larger value down to 64
    // bits.
    if (!value || *value > BigInteger(std::numeric_limits<std::uint64_t>::max())) return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

}  // namespace

SendNote callNote(const std::optional<abi::Function>& function, const ethchain::tx::Bytes& data) {
    SendNote note;
    note.kind = "invoke";
    if (!function) return note;
    note.token = tokenCallOf(*function, data);
    // An approval pays nobody, so it stays an "invoke" although its token call is kept.
    if (note.token && !note.token->approval) note.kind = "token";
    return note;
}

SendNote noteFor(const std::string& name, const std::optional<abi::Function>& function,
                 const ethchain::tx::Bytes& data) {
    if (name == "doDeployContract") return SendNote{"deploy", std::nullopt, {}};
    if (name == "doInvokeContract") return callNote(function, data);
    return SendNote{};
}

activity::ActivityRecord journalRecord(const ethchain::tx::SignedDynamicFeeTx& signedTx, const crypto::Address20& from,
                                       const SendNote& note) {
    const ethchain::tx::DynamicFeeTx& tx = signedTx.tx;
    activity::ActivityRecord r;
    r.id = "0x" + toHex(signedTx.hash());
    r.kind = note.kind;
    r.network = networkName(G_NetType);
    r.chainId = tx.chainId.str();
    r.from = crypto::checksumAddress(from);
    if (tx.to) r.to = crypto::checksumAddress(*tx.to);
    r.value = tx.value.str();
    if (note.token) {
        // The transaction's own recipient is the token contract, so it is saved as the token
        // before r.to may be replaced by the payee. An approval's r.to stays the contract.
        r.token = r.to;
        r.amount = note.token->amount.str();
        if (note.kind == "token") r.to = crypto::checksumAddress(note.token->counterparty);
    }
    r.nonce = std::to_string(tx.nonce);
    r.maxFeePerGas = tx.maxFeePerGas.str();
    r.maxPriorityFeePerGas = tx.maxPriorityFeePerGas.str();
    r.gas = std::to_string(tx.gas);
    r.data = "0x" + toHex(tx.data);
    r.time = activity::nowMillis();
    r.status = activity::kUnsent;
    r.replaces = note.replaces;
    return r;
}

std::optional<JournalNonce> openJournalNonce(const ethchain::tx::U256& chainId, const crypto::Address20& from) {
    auto records = activity::allRecords();
    if (!records) {
        diag("nonce: the activity journal is unreadable: " + records.error().message);
        return std::nullopt;
    }
    const std::string chain = chainId.str();
    const std::string account = crypto::checksumAddress(from);
    std::optional<JournalNonce> highest;
    for (const activity::ActivityRecord& r : *records) {
        if (!r.open() || r.chainId != chain || !activity::sameAddress(r.from, account)) continue;
        auto nonce = storedNonce(r.nonce);
        if (!nonce) continue;
        auto hash = fromHexPrefixed(r.id);
        // The copy below fills a 32-byte hash, so an id of another length must not reach it.
        if (!hash || hash->size() != 32) continue;
        // With open nonces 5, 7 and 7, the first record holding 7 is kept.
        if (highest && highest->nonce >= *nonce) continue;
        JournalNonce found;
        found.nonce = *nonce;
        std::copy(hash->begin(), hash->end(), found.hash.begin());
        highest = found;
    }
    return highest;
}

}  // namespace mistrova::ethchain
