/*
 * Turns the facts gathered about a drafted send into the JSON shown for confirmation.
 * previewRecord renders the message's instructions first, then adds the fees, the warnings from
 * previewWarnings and the simulation result. The fee helpers feed both the total shown and the
 * balance warning, so the two rest on the same figure. Budget instructions are decoded from their
 * own bytes, while the other instruction takes its kind and amounts from the draft's step.
 * facts.draft must point to a live draft throughout.
 */
#include "solchain/preview_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/json_text.h"
#include "common/msg.h"
#include "crypto/base64.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/tx/compute_budget.h"
#include "solchain/tx/system_program.h"

namespace mistrova::solchain {
namespace {

using nlohmann::ordered_json;

// Each signature at the base fee: what the fee is taken to be when the node
// cannot say.
constexpr std::uint64_t kLamportsPerSignature = 5000;

// Scales with the header's signature count: two required signatures give 10,000 lamports.
std::uint64_t signatureFee(const PreviewFacts& facts) {
    return kLamportsPerSignature * facts.draft->tx.message.header.numRequiredSignatures;
}

std::uint64_t priorityFee(const PreviewFacts& facts) {
    return facts.budget ? priorityFeeLamports(*facts.budget) : 0;
}

// The most the send costs: the fee the node quotes (the signatures' fee
// when it cannot say) and the priority fee, unless the node's quote
// already holds it.
std::uint64_t feeOf(const PreviewFacts& facts) {
    const std::uint64_t base = signatureFee(facts);
    const std::uint64_t priority = priorityFee(facts);
    // Saturates instead of wrapping, so a huge priority fee cannot come out as a small total.
    const std::uint64_t total = priority > UINT64_MAX - base ? UINT64_MAX : base + priority;
    // The larger of the two avoids counting the priority fee twice. With base 5000 and priority
    // 200, a quote of 5000 gives 5200, and so does a quote of 5200.
    return std::max(facts.chain.fee.value_or(base), total);
}

// Null without a budget. The numbers are written as text because JSON readers that use doubles
// lose precision above 2^53.
ordered_json budgetRecord(const PreviewFacts& facts) {
    if (!facts.budget) return ordered_json();
    return {{"unitLimit", std::to_string(facts.budget->unitLimit)},
            {"unitPrice", std::to_string(facts.budget->unitPrice)},
            {"priorityFee", std::to_string(priorityFee(facts))}};
}

// A Compute Budget instruction read back from its data.
ordered_json budgetInstruction(const tx::CompiledInstruction& instruction) {
    ordered_json entry;
    entry["program"] = "Compute Budget";
    entry["programId"] = tx::toBase58(tx::kComputeBudgetProgramId);
    const auto& data = instruction.data;
    // Reads a little-endian integer after the tag byte at data[0]. It does not check the length,
    // so callers must match data.size() first. Bytes 40 0D 03 00 give 200000.
    auto little = [&](std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(data[1 + i]) << (8 * i);
        return std::to_string(value);
    };
    // Tag and exact length must both match before the value is read; other data is listed as
    // "unknown" with no figure.
    if (data.size() == 5 && data[0] == 2) {
        entry["kind"] = "setComputeUnitLimit";
        entry["units"] = little(4);
    } else if (data.size() == 9 && data[0] == 3) {
        entry["kind"] = "setComputeUnitPrice";
        entry["microLamports"] = little(8);
    } else {
        entry["kind"] = "unknown";
    }
    entry["accounts"] = ordered_json::array();
    return entry;
}

bool isTokenTransfer(const DraftStep& step) { return step.kind == "transfer" && step.mint.has_value(); }

// Lamports the transaction moves out of the payer besides the fee.
std::uint64_t lamportsSent(const DraftStep& step) { return step.mint || !step.amount ? 0 : *step.amount; }

bool overLamports(const PreviewFacts& facts) {
    // Compared without adding: amount plus fee may pass 2^64.
    const std::uint64_t sent = lamportsSent(facts.draft->step);
    const std::uint64_t balance = facts.chain.payerLamports;
    // The first test guards the subtraction: it runs only when sent fits in balance. With a
    // balance of 10,000, 6,000 sent and a fee of 5,000, the remaining 4,000 is too little and the
    // result is true.
    return sent > balance || feeOf(facts) > balance - sent;
}

// An unknown source balance gives false, so no token warning is raised on a guess.
bool overTokens(const DraftStep& step) {
    return isTokenTransfer(step) && step.amount && step.sourceTokens && *step.amount > *step.sourceTokens;
}

std::string programName(const tx::PublicKey& program) {
    if (program == tx::kSystemProgramId) return "System";
    if (program == spl::kAssociatedTokenProgramId) return "Associated Token";
    return spl::tokenProgramName(program);
}

// The instruction's accounts read from the message: its keys and their
// roles as the header gives them.
ordered_json accountsOf(const tx::Message& message, const tx::CompiledInstruction& instruction) {
    const auto& header = message.header;
    const std::size_t keys = message.accountKeys.size();
    const std::size_t signers = header.numRequiredSignatures;
    ordered_json list = ordered_json::array();
    // Solana orders keys as writable signers, read-only signers, writable non-signers, read-only
    // non-signers, so position alone gives the role. With 5 keys, 2 signers, 1 read-only signer
    // and 2 read-only others, keys 0 and 2 are writable.
    for (const std::uint8_t index : instruction.accounts) {
        const bool signer = index < signers;
        const bool writable = signer ? index < signers - header.numReadonlySignedAccounts
                                     : index < keys - header.numReadonlyUnsignedAccounts;
        list.push_back({{"address", tx::toBase58(message.accountKeys.at(index))},
                        {"signer", signer},
                        {"writable", writable}});
    }
    return list;
}

// The receiving token account and whether it is the receiver's associated
// account of the mint, derived here.
Result<ordered_json> tokenMembers(const DraftStep& step) {
    ordered_json members = ordered_json::object();
    // An empty object, not an error: a plain SOL transfer then adds no token members to its entry.
    if (!step.mint || !step.tokenProgram || !step.tokenAccount) return members;
    auto derived = spl::associatedTokenAddress(step.recipient, *step.mint, *step.tokenProgram);
    if (!derived) return fail(derived.error());
    members["mint"] = tx::toBase58(*step.mint);
    members["owner"] = tx::toBase58(step.recipient);
    members["tokenAccount"] = tx::toBase58(*step.tokenAccount);
    // False tells the reader that the tokens go to an account other than the one derived from
    // owner, mint and token program.
    members["associated"] = *derived == *step.tokenAccount;
    return members;
}

Result<ordered_json> instructionsRecord(const PreviewFacts& facts) {
    const tx::Message& message = facts.draft->tx.message;
    const DraftStep& step = facts.draft->step;
    ordered_json list = ordered_json::array();
    for (const tx::CompiledInstruction& instruction : message.instructions) {
        // Budget instructions are split off here because the step below says nothing of them;
        // without this they would be shown with the send's kind and amount.
        if (message.accountKeys.at(instruction.programIdIndex) == tx::kComputeBudgetProgramId) {
            list.push_back(budgetInstruction(instruction));
            continue;
        }
        ordered_json entry;
        entry["program"] = programName(message.accountKeys.at(instruction.programIdIndex));
        entry["programId"] = tx::toBase58(message.accountKeys.at(instruction.programIdIndex));
        entry["kind"] = step.kind;
        entry["accounts"] = accountsOf(message, instruction);
        if (step.amount) entry["amount"] = std::to_string(*step.amount);
        auto token = tokenMembers(step);
        if (!token) return fail(token.error());
        for (auto& [key, value] : token->items()) entry[key] = value;
        list.push_back(std::move(entry));
    }
    return list;
}

ordered_json simulationRecord(const Simulation& simulation) {
    // An unset ok becomes null, which keeps "no verdict" distinct from a failed simulation.
    return {{"ok", simulation.ok ? ordered_json(*simulation.ok) : ordered_json()}, {"detail", simulation.detail}};
}

}  // namespace

std::vector<Warning> previewWarnings(const PreviewFacts& facts) {
    const DraftStep& step = facts.draft->step;
    std::vector<Warning> out;
    if (step.kind == "transfer" && step.recipient == facts.draft->payer) {
        out.push_back({"self-recipient", MsgCode::WarnSelfRecipient, {}});
    }
    // A token shortfall takes precedence, so at most one over-balance warning comes from these two
    // checks, even when the lamports are short too.
    if (overTokens(step)) {
        out.push_back({"over-balance", MsgCode::WarnOverTokenBalance, {}});
    } else if (overLamports(facts)) {
        out.push_back({"over-balance", MsgCode::WarnOverBalance, {}});
    }
    // An empty optional does not equal false, so a simulation without a verdict raises no warning;
    // testing !ok would raise one.
    if (facts.chain.simulation.ok == false) out.push_back({"reverts", MsgCode::WarnReverts, {}});
    if (facts.chain.recipientLamports == 0) out.push_back({"empty-recipient", MsgCode::WarnEmptySolRecipient, {}});
    for (const activity::RecipientWarning& warning : facts.known) {
        out.push_back({warning.code, warning.text, warning.detail});
    }
    return out;
}

Result<std::string> previewRecord(const PreviewFacts& facts) {
    const tx::Message& message = facts.draft->tx.message;
    auto instructions = instructionsRecord(facts);
    if (!instructions) return fail(instructions.error());

    ordered_json record;
    record["id"] = facts.id;
    record["network"] = facts.network;
    record["from"] = facts.draft->signer;
    // The first key of a Solana message is its fee payer.
    record["feePayer"] = tx::toBase58(message.accountKeys.at(0));
    record["recentBlockhash"] = tx::toBase58(message.recentBlockhash);
    record["message"] = crypto::base64Encode(facts.message);
    // The node's bare quote, null when there is none; totalFee below is always filled, falling
    // back to the signature fee.
    record["fee"] = facts.chain.fee ? ordered_json(std::to_string(*facts.chain.fee)) : ordered_json();
    record["computeBudget"] = budgetRecord(facts);
    record["totalFee"] = std::to_string(feeOf(facts));
    record["instructions"] = std::move(*instructions);
    ordered_json warnings = ordered_json::array();
    for (const Warning& warning : previewWarnings(facts)) {
        warnings.push_back(ordered_json{{"code", warning.code}, {"text", activity::warningText(warning.text, warning.detail)}});
    }
    record["warnings"] = std::move(warnings);
    record["simulation"] = simulationRecord(facts.chain.simulation);
    return dumpJson(record);
}

}  // namespace mistrova::solchain
