/*
 * Turns a pending journal record into a draft that reuses its nonce. replacementDraft checks the
 * mode, finds the record, reads its stored decimal texts with bounds checks and raises both fee
 * caps into minimums; then it fills in either a zero payment to the sender or the recorded call.
 * Nothing is signed or sent here: the caller gets the draft together with the nonce, chain id and
 * fee minimums that go with it.
 */
#include "ethchain/replace_tx.h"

#include <limits>

#include "accounts/eth/address.h"
#include "base/decimal.h"
#include "base/hex.h"
#include "common/activity/journal.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "common/msg.h"
#include "ethchain/account_lookup.h"
#include "ethchain/tx_builders.h"

namespace mistrova::ethchain {
namespace {

using ethchain::tx::U256;

// The range is checked on the BigInteger before the cast, so a text that is too large fails
// instead of being narrowed to another number.
Result<U256> storedU256(const std::string& text) {
    auto value = parseDecimalDigits(text);
    if (!value || *value > BigInteger(std::numeric_limits<U256>::max())) return fail("not a 256-bit number");
    return static_cast<U256>(*value);
}

Result<std::uint64_t> storedU64(const std::string& text) {
    auto value = parseDecimalDigits(text);
    if (!value || *value > BigInteger(std::numeric_limits<std::uint64_t>::max())) return fail("not a 64-bit number");
    return static_cast<std::uint64_t>(*value);
}

std::string refused(const std::string& why) { return GetResult(MsgCode::NotReplaceable, why); }

// The transaction the record says was sent: its target is the token
// contract for a token payment, else "to"; its data and gas come from the
// record too.
Result<SendDraft> sameTransaction(const activity::ActivityRecord& record, SendDraft draft) {
    // In a token record "to" holds the counterparty, so the call must go to record.token instead.
    // An empty target leaves draft.to unset, which stands for a contract creation.
    const std::string& target = record.kind == "token" ? record.token : record.to;
    if (!target.empty()) {
        auto to = accounts::eth::parseAddressStrict(target);
        if (!to) return fail(to.error());
        draft.to = *to;
    }
    // An empty value counts as zero and, below, empty data as no bytes; gas gets no such default.
    auto value = storedU256(record.value.empty() ? "0" : record.value);
    if (!value) return fail(value.error());
    draft.value = *value;
    auto data = fromHexPrefixed(record.data.empty() ? "0x" : record.data);
    if (!data) return fail(data.error());
    draft.data = std::move(*data);
    auto gas = storedU64(record.gas);
    if (!gas) return fail(gas.error());
    draft.gas = *gas;
    return draft;
}

}  // namespace

U256 raisedByEighth(const U256& cap) {
    // Adding 7 before the division rounds up: a cap of 100 gives 907 / 8 = 113, where plain
    // division would give 112, less than the 12.5 % step. BigInteger leaves room for the product
    // when the cap is near the 256-bit limit.
    const BigInteger raised = (BigInteger(cap) * 9 + 7) / 8;
    if (raised > BigInteger(std::numeric_limits<U256>::max())) return std::numeric_limits<U256>::max();
    return static_cast<U256>(raised);
}

Answered<ReplacementDraft> replacementDraft(const std::string& id, const std::string& mode) {
    if (mode != "speedup" && mode != "cancel") {
        return std::unexpected(GetResult(MsgCode::ParameterError, "mode \"" + mode.substr(0, 40) + "\": speedup or cancel"));
    }
    auto found = activity::find(id);
    // The result has two layers: an error means the lookup itself failed, an empty optional that
    // the journal has no such id.
    if (!found) return std::unexpected(GetResult(MsgCode::DatabaseOpenFailed, found.error().message));
    if (!found->has_value()) return std::unexpected(refused("no transaction " + id.substr(0, 100) + " in the activity"));
    const activity::ActivityRecord& record = **found;
    if (record.network != networkName(G_NetType)) return std::unexpected(refused("sent on another network"));
    if (record.status != activity::kPending) return std::unexpected(refused("its status is " + record.status));

    Replacement replacement;
    replacement.replaces = record.id;
    replacement.cancel = mode == "cancel";
    auto nonce = storedU64(record.nonce);
    auto chainId = storedU256(record.chainId);
    auto tip = storedU256(record.maxPriorityFeePerGas);
    auto max = storedU256(record.maxFeePerGas);
    if (!nonce || !chainId || !tip || !max) return std::unexpected(refused("the record is incomplete"));
    replacement.nonce = *nonce;
    replacement.chainId = *chainId;
    replacement.minPriorityFee = raisedByEighth(*tip);
    replacement.minMaxFee = raisedByEighth(*max);

    SendDraft draft;
    draft.client = GetEthConnection();
    if (!draft.client) return std::unexpected(GetResult(MsgCode::NodeConnectFailed));
    draft.account = findAccount(record.from);
    if (!draft.account) return std::unexpected(GetResult(MsgCode::AccountNotFound, record.from));
    draft.sender = accounts::eth::parseAddressLenient(record.from);
    if (replacement.cancel) {
        draft.to = draft.sender;
        draft.value = 0;
        draft.gas = kTransferGas;
        replacement.note = SendNote{"transfer", std::nullopt, record.id};
    } else {
        // Client, account and sender are already set and travel through the move; sameTransaction
        // fills in only the target, value, data and gas.
        auto same = sameTransaction(record, std::move(draft));
        if (!same) return std::unexpected(refused("the record is incomplete: " + same.error().message));
        draft = std::move(*same);
        replacement.note = SendNote{record.kind, std::nullopt, record.id};
        if (!record.token.empty() && !record.amount.empty()) {
            // The token call is the same: keep what the record says of it.
            auto amount = parseDecimalDigits(record.amount);
            auto counterparty = accounts::eth::parseAddressStrict(record.to);
            // The note gets its token part only when both texts parse; otherwise the replacement
            // goes on without it.
            if (amount && counterparty && record.kind == "token") {
                replacement.note.token = TokenCall{*counterparty, *amount, false};
            }
        }
    }
    return ReplacementDraft{std::move(draft), std::move(replacement)};
}

}  // namespace mistrova::ethchain
