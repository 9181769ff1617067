#include "solchain/preview_record.h"

#include <nlohmann/json.hpp>

#include "common/json_text.h"
#include "common/msg.h"
#include "crypto/base64.h"
#include "solchain/spl/program_address.h"
#include "solchain/spl/program_ids.h"
#include "solchain/tx/system_program.h"

namespace mistrova::solchain {
namespace {

using nlohmann::ordered_json;

// Each signature at the base fee: what the fee is taken to be when the node
// cannot say.
constexpr std::uint64_t kLamportsPerSignature = 5000;

std::uint64_t feeOf(const PreviewFacts& facts) {
    if (facts.chain.fee) return *facts.chain.fee;
    return kLamportsPerSignature * facts.draft->tx.message.header.numRequiredSignatures;
}

bool isTokenTransfer(const DraftStep& step) { return step.kind == "transfer" && step.mint.has_value(); }

// Lamports the transaction moves out of the payer besides the fee.
std::uint64_t lamportsSent(const DraftStep& step) { return step.mint || !step.amount ? 0 : *step.amount; }

bool overLamports(const PreviewFacts& facts) {
    // Compared without adding: amount plus fee may pass 2^64.
    const std::uint64_t sent = lamportsSent(facts.draft->step);
    const std::uint64_t balance = facts.chain.payerLamports;
    return sent > balance || feeOf(facts) > balance - sent;
}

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
    if (!step.mint || !step.tokenProgram || !step.tokenAccount) return members;
    auto derived = spl::associatedTokenAddress(step.recipient, *step.mint, *step.tokenProgram);
    if (!derived) return fail(derived.error());
    members["mint"] = tx::toBase58(*step.mint);
    members["owner"] = tx::toBase58(step.recipient);
    members["tokenAccount"] = tx::toBase58(*step.tokenAccount);
    members["associated"] = *derived == *step.tokenAccount;
    return members;
}

Result<ordered_json> instructionsRecord(const PreviewFacts& facts) {
    const tx::Message& message = facts.draft->tx.message;
    const DraftStep& step = facts.draft->step;
    ordered_json list = ordered_json::array();
    for (const tx::CompiledInstruction& instruction : message.instructions) {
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
    return {{"ok", simulation.ok ? ordered_json(*simulation.ok) : ordered_json()}, {"detail", simulation.detail}};
}

}  // namespace

std::vector<Warning> previewWarnings(const PreviewFacts& facts) {
    const DraftStep& step = facts.draft->step;
    std::vector<Warning> out;
    if (step.kind == "transfer" && step.recipient == facts.draft->payer) {
        out.push_back({"self-recipient", MsgCode::WarnSelfRecipient});
    }
    if (overTokens(step)) {
        out.push_back({"over-balance", MsgCode::WarnOverTokenBalance});
    } else if (overLamports(facts)) {
        out.push_back({"over-balance", MsgCode::WarnOverBalance});
    }
    if (facts.chain.simulation.ok == false) out.push_back({"reverts", MsgCode::WarnReverts});
    if (facts.chain.recipientLamports == 0) out.push_back({"empty-recipient", MsgCode::WarnEmptySolRecipient});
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
    record["feePayer"] = tx::toBase58(message.accountKeys.at(0));
    record["recentBlockhash"] = tx::toBase58(message.recentBlockhash);
    record["message"] = crypto::base64Encode(facts.message);
    record["fee"] = facts.chain.fee ? ordered_json(std::to_string(*facts.chain.fee)) : ordered_json();
    record["instructions"] = std::move(*instructions);
    ordered_json warnings = ordered_json::array();
    for (const Warning& warning : previewWarnings(facts)) {
        warnings.push_back(ordered_json{{"code", warning.code}, {"text", GetMsgByCode(warning.text)}});
    }
    record["warnings"] = std::move(warnings);
    record["simulation"] = simulationRecord(facts.chain.simulation);
    return dumpJson(record);
}

}  // namespace mistrova::solchain
