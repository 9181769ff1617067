#pragma once
// The Solana JSON-RPC methods the wallet uses, over the shared transport.
// Each request carries its own time limit; every member of an answer is
// checked for its type before use, so a wrong or odd answer is a failure
// text, never an exception.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "rpc/json_rpc_client.h"
#include "solchain/tx/pubkey.h"

namespace mistrova::solchain {

// An account as getAccountInfo and getTokenAccountsByOwner give it: the
// program that owns it and its raw data.
struct AccountInfo {
    tx::PublicKey owner{};
    std::vector<std::uint8_t> data;
};

// Where a transaction stands: in a block ("processed" while the block may
// still be dropped, then "confirmed", "finalized"), and whether it failed.
struct SignatureStatus {
    std::string confirmation;  // "processed", "confirmed" or "finalized"
    bool failed = false;       // the transaction's "err" is not null
};

// The node's simulation of a transaction: ok null when the node does not
// simulate (or could not say), with what it said in detail.
struct Simulation {
    std::optional<bool> ok;
    std::string detail;
    std::optional<std::uint64_t> unitsConsumed;  // what a successful run used, when the node says
};

struct KeyedAccount {
    tx::PublicKey address{};
    AccountInfo account;
};

class SolNode {
public:
    SolNode(std::shared_ptr<JsonRpcClient> client, std::chrono::milliseconds limit)
        : client_(std::move(client)), limit_(limit) {}

    // getLatestBlockhash with commitment "finalized".
    [[nodiscard]] Result<tx::Hash> latestBlockhash() const;
    // sendTransaction of the serialised, signed transaction, Base64, with
    // preflight: the node simulates it first and refuses a failing one.
    // Answers the text the node reports, unchecked (it should be the
    // transaction's first signature); an answer that is not a text fails.
    [[nodiscard]] Result<std::string> sendTransaction(std::span<const std::uint8_t> wire) const;
    // getBalance with commitment "confirmed", in lamports.
    [[nodiscard]] Result<std::uint64_t> balance(const tx::PublicKey& account) const;
    // getTransaction with "maxSupportedTransactionVersion" 0, the node's
    // JSON form; "not found" when the node has no record. The answer keeps
    // only "slot", "blockTime", "transaction", "meta" and "version", each
    // checked for its type.
    [[nodiscard]] Result<nlohmann::ordered_json> transaction(const tx::Signature& signature) const;
    // getAccountInfo, data in Base64, commitment "confirmed"; "not found"
    // when the node has no such account.
    [[nodiscard]] Result<AccountInfo> accountInfo(const tx::PublicKey& account) const;
    // The same question where "no such account" is an answer, not a failure:
    // no value then.
    [[nodiscard]] Result<std::optional<AccountInfo>> accountIfAny(const tx::PublicKey& account) const;
    // getTokenAccountsByOwner with the filter {"mint"}, data in Base64,
    // commitment "confirmed": the owner's token accounts of that mint in
    // the node's order.
    [[nodiscard]] Result<std::vector<KeyedAccount>> tokenAccountsByOwner(const tx::PublicKey& owner,
                                                                         const tx::PublicKey& mint) const;

    // simulateTransaction of the serialised transaction, Base64, signatures
    // not verified (it is simulated before it is signed) and the block hash
    // kept, commitment "confirmed". Never fails: a node without the method,
    // or that refuses the question, gives ok null.
    [[nodiscard]] Simulation simulate(std::span<const std::uint8_t> wire) const;
    // getFeeForMessage of the message bytes, commitment "confirmed", in
    // lamports; no value when the node answers null (it no longer knows the
    // block hash).
    [[nodiscard]] Result<std::optional<std::uint64_t>> feeForMessage(std::span<const std::uint8_t> message) const;
    // isBlockhashValid, commitment "confirmed".
    [[nodiscard]] Result<bool> blockhashValid(const tx::Hash& hash) const;
    // getRecentPrioritizationFees for the accounts: the fees per compute
    // unit (micro-lamports) of recent slots; no value when the node does
    // not have the method.
    [[nodiscard]] Result<std::optional<std::vector<std::uint64_t>>> recentPrioritizationFees(
        const std::vector<tx::PublicKey>& accounts) const;
    // getSignatureStatuses of one signature, searching the history: no value
    // when the node knows no such transaction.
    [[nodiscard]] Result<std::optional<SignatureStatus>> signatureStatus(const tx::Signature& signature) const;

private:
    [[nodiscard]] Result<nlohmann::json> call(const std::string& method, const nlohmann::json& params) const;

    std::shared_ptr<JsonRpcClient> client_;
    std::chrono::milliseconds limit_;
};

}  // namespace mistrova::solchain
