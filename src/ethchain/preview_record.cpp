/*
 * Builds the JSON record a user confirms before sending, from facts collected beforehand; it asks
 * the node nothing itself. previewRecord decodes the call from the transaction's data, adds token,
 * warning and simulation parts, and writes large numbers as decimal texts. Parts that do not apply
 * become JSON null, so the keys are always present. tokenCallOf recognises the token calls that
 * the facts and the journal notes rely on.
 */
#include "ethchain/preview_record.h"

#include <span>

#include "abicodec/codec.h"
#include "base/hex.h"
#include "common/amount.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "ethchain/abi_text.h"
#include "ethchain/contract_ops.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::ordered_json;
using ethchain::tx::U256;

// From 2^255 on, an allowance is "unlimited" in practice: wallets and
// token sites ask for 2^256 - 1, and no token has that many units.
const BigInteger kUnlimited = BigInteger(1) << 255;

std::span<const std::uint8_t> argumentsOf(const ethchain::tx::Bytes& data) {
    // Skips the four-byte function selector; shorter data gives an empty span, as subspan past the
    // end would be undefined.
    return data.size() < 4 ? std::span<const std::uint8_t>() : std::span(data).subspan(4);
}

bool overBalance(const PreviewFacts& facts) {
    // The worst case: the value plus the whole gas limit at the fee cap. Sending 10^18 wei with
    // 21000 gas at 30000000000 wei costs up to 1000630000000000000 wei. The sum is taken in big
    // integers because it can exceed 256 bits.
    const BigInteger cost =
        BigInteger(facts.tx.value) + BigInteger(facts.tx.maxFeePerGas) * BigInteger(facts.tx.gas);
    return cost > BigInteger(facts.state.balance);
}

bool emptyAccount(const RecipientState& state) {
    return state.code.empty() && state.balance == 0 && state.nonce == 0;
}

Result<ordered_json> callRecord(const PreviewFacts& facts) {
    // A null record, not an error: a plain transfer has no function to decode.
    if (!facts.function) return ordered_json();
    auto values = abi::decode(facts.function->inputTypes(), argumentsOf(facts.tx.data));
    // Data that does not match its function fails the whole record, so such a call is never shown
    // for confirmation.
    if (!values) return fail(Error::wrap("the call does not decode", values.error()));
    ordered_json args = ordered_json::array();
    for (const abi::Value& value : *values) args.push_back(valueToString(value));
    ordered_json call;
    call["function"] = facts.function->signature;
    call["args"] = std::move(args);
    return call;
}

ordered_json tokenRecord(const PreviewFacts& facts) {
    // Without decimals the base units cannot be scaled to whole tokens, so the part is null. The
    // token's address is the transaction's own recipient, as the contract is what gets called.
    if (!facts.token || !facts.state.decimals || !facts.tx.to) return ordered_json();
    ordered_json token;
    token["address"] = crypto::checksumAddress(*facts.tx.to);
    token["symbol"] = facts.state.symbol;
    token["decimals"] = std::to_string(*facts.state.decimals);
    // With 6 decimals, 1500000 base units read as 1.5 tokens.
    token["amount"] = ToBig(static_cast<int>(*facts.state.decimals), facts.token->amount.str());
    return token;
}

ordered_json simulationRecord(const Simulation& simulation) {
    ordered_json record;
    // Null keeps "could not simulate" distinct from false, a call that failed.
    record["ok"] = simulation.ok ? ordered_json(*simulation.ok) : ordered_json();
    record["detail"] = simulation.detail;
    return record;
}

}  // namespace

std::optional<TokenCall> tokenCallOf(const abi::Function& function, const ethchain::tx::Bytes& data) {
    const bool approval = function.signature == "approve(address,uint256)";
    // The full signature is compared, so a function of the same name with other parameter types is
    // not taken for a token call.
    if (!approval && function.signature != "transfer(address,uint256)" &&
        function.signature != "mint(address,uint256)") {
        return std::nullopt;
    }
    auto values = abi::decode(function.inputTypes(), argumentsOf(data));
    if (!values || values->size() != 2) return std::nullopt;
    const auto* counterparty = std::get_if<crypto::Address20>(&(*values)[0].data);
    const auto* amount = std::get_if<BigInteger>(&(*values)[1].data);
    // The types are checked again after decoding, so the dereferences below cannot meet a null
    // pointer.
    if (counterparty == nullptr || amount == nullptr) return std::nullopt;
    return TokenCall{*counterparty, *amount, approval};
}

std::vector<Warning> previewWarnings(const PreviewFacts& facts) {
    std::vector<Warning> out;
    const std::optional<RecipientState>& recipient = facts.state.recipient;
    // Limited to coin transfers, since a contract is the expected target of a call.
    if (facts.coinTransfer && recipient && !recipient->code.empty()) {
        out.push_back({"contract-recipient", MsgCode::WarnContractRecipient, {}});
    }
    if (facts.recipient && *facts.recipient == facts.sender) {
        out.push_back({"self-recipient", MsgCode::WarnSelfRecipient, {}});
    }
    if (overBalance(facts)) out.push_back({"over-balance", MsgCode::WarnOverBalance, {}});
    if (facts.token && facts.token->approval && facts.token->amount >= kUnlimited) {
        out.push_back({"unlimited-approval", MsgCode::WarnUnlimitedApproval, {}});
    }
    // An empty optional does not equal false, so a simulation that could not run raises no warning
    // here.
    if (facts.state.simulation.ok == false) out.push_back({"reverts", MsgCode::WarnReverts, {}});
    if (recipient && emptyAccount(*recipient)) out.push_back({"empty-recipient", MsgCode::WarnEmptyRecipient, {}});
    for (const activity::RecipientWarning& warning : facts.known) {
        out.push_back({warning.code, warning.text, warning.detail});
    }
    return out;
}

Result<std::string> previewRecord(const PreviewFacts& facts) {
    const ethchain::tx::DynamicFeeTx& tx = facts.tx;
    auto maxFee = feeInEther(tx.maxFeePerGas, tx.gas);
    if (!maxFee) return fail(maxFee.error());
    auto call = callRecord(facts);
    if (!call) return fail(call.error());

    ordered_json record;
    record["id"] = facts.id;
    record["network"] = facts.network;
    record["chainId"] = tx.chainId.str();
    record["from"] = facts.from;
    record["to"] = tx.to ? ordered_json(crypto::checksumAddress(*tx.to)) : ordered_json();
    record["nonce"] = std::to_string(tx.nonce);
    record["value"] = tx.value.str();
    record["data"] = "0x" + toHex(tx.data);
    record["gas"] = std::to_string(tx.gas);
    record["maxFeePerGas"] = tx.maxFeePerGas.str();
    record["maxPriorityFeePerGas"] = tx.maxPriorityFeePerGas.str();
    record["maxFee"] = *maxFee;
    record["call"] = std::move(*call);
    record["token"] = tokenRecord(facts);
    ordered_json warnings = ordered_json::array();
    for (const Warning& warning : previewWarnings(facts)) {
        // Each warning carries a stable code beside its display text, into which the detail, such
        // as a resembling address, is worked.
        warnings.push_back(ordered_json{{"code", warning.code}, {"text", activity::warningText(warning.text, warning.detail)}});
    }
    record["warnings"] = std::move(warnings);
    record["simulation"] = simulationRecord(facts.state.simulation);
    return dumpJson(record);
}

}  // namespace mistrova::ethchain
