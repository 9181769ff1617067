/*
 * Puts the wallet's questions to a Solana node as JSON-RPC requests and turns the JSON answers
 * into typed values. A request goes through the shared client with the limit given at
 * construction, contextValue unwraps the answers that come with a context, and the needed members
 * are checked before they are read. Single accounts and account lists share accountFrom. simulate
 * and recentPrioritizationFees use callDetailed in place of call, because they must tell a node
 * that lacks the method from other refusals. No answer is kept between calls.
 */
#include "solchain/sol_node.h"

#include "crypto/base64.h"

namespace mistrova::solchain {

using nlohmann::json;

namespace {

// The "value" member of a {"context": ..., "value": ...} answer.
Result<json> contextValue(const json& answer, const std::string& method) {
    // Without this check a list or a text would be reported as having no value, since find on a
    // json that is not an object returns end().
    if (!answer.is_object()) return fail(method + ": the answer is not an object");
    auto value = answer.find("value");
    if (value == answer.end()) return fail(method + ": the answer has no value");
    // A null value counts as found and is passed on: accountIfAny and feeForMessage read it as an
    // answer of its own.
    return *value;
}

// The JSON parser stores a non-negative integer as unsigned, so 7 passes while -7, 7.0 and "7" are
// refused, and the get below cannot wrap or round.
Result<std::uint64_t> unsignedMember(const json& object, const char* name, const std::string& method) {
    auto member = object.find(name);
    if (member == object.end() || !member->is_number_unsigned()) {
        return fail(method + ": \"" + name + "\" is not an unsigned integer");
    }
    return member->get<std::uint64_t>();
}

// An account record: "owner" (a Base58 key) and "data" as
// [Base64 text, "base64"]; the other members are not used.
Result<AccountInfo> accountFrom(const json& account, const std::string& method) {
    if (!account.is_object()) return fail(method + ": the account is not an object");
    auto owner = account.find("owner");
    if (owner == account.end() || !owner->is_string()) return fail(method + ": the account has no owner text");
    auto ownerKey = tx::parsePublicKey(owner->get<std::string>());
    if (!ownerKey) return fail(Error::wrap(method + ": owner", ownerKey.error()));
    auto data = account.find("data");
    // The size is tested before [0] and [1] are used, because indexing a const json array past its
    // end is undefined behaviour.
    if (data == account.end() || !data->is_array() || data->size() != 2 || !(*data)[0].is_string() ||
        (*data)[1] != "base64") {
        return fail(method + ": the account data is not [text, \"base64\"]");
    }
    auto bytes = crypto::base64Decode((*data)[0].get<std::string>());
    if (!bytes) return fail(Error::wrap(method + ": data", bytes.error()));
    return AccountInfo{*ownerKey, std::move(*bytes)};
}

}  // namespace

Result<json> SolNode::call(const std::string& method, const json& params) const {
    // Each call counts its own limit from just before it is made.
    return client_->call(method, params, limit_);
}

Result<tx::Hash> SolNode::latestBlockhash() const {
    const std::string method = "getLatestBlockhash";
    // A finalized block cannot be dropped with a fork, so its hash stays known to the network. The
    // price is that the hash is older than the newest one and has already used up part of its
    // limited lifetime.
    auto answer = call(method, json::array({json{{"commitment", "finalized"}}}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    // The tests run left to right, and [] comes only after contains has found the key: on a json
    // that is not const, [] would add a missing member as null.
    if (!value->is_object() || !value->contains("blockhash") || !(*value)["blockhash"].is_string()) {
        return fail(method + ": no block hash text in the answer");
    }
    auto hash = tx::parseHash((*value)["blockhash"].get<std::string>());
    if (!hash) return fail(Error::wrap(method, hash.error()));
    return *hash;
}

Result<std::string> SolNode::sendTransaction(std::span<const std::uint8_t> wire) const {
    const std::string method = "sendTransaction";
    const json options = {{"encoding", "base64"}, {"skipPreflight", false}};
    auto answer = call(method, json::array({crypto::base64Encode(wire), options}));
    if (!answer) return fail(answer.error());
    if (!answer->is_string()) return fail(method + ": the answer is not a signature text");
    return answer->get<std::string>();
}

Result<std::uint64_t> SolNode::balance(const tx::PublicKey& account) const {
    const std::string method = "getBalance";
    auto answer = call(method, json::array({tx::toBase58(account), json{{"commitment", "confirmed"}}}));
    if (!answer) return fail(answer.error());
    // unsignedMember reads "value" straight from the answer, so contextValue is not needed. An
    // answer of {"value": 1500000000} gives 1500000000 lamports, which is 1.5 SOL.
    if (!answer->is_object()) return fail(method + ": the answer is not an object");
    return unsignedMember(*answer, "value", method);
}

Result<nlohmann::ordered_json> SolNode::transaction(const tx::Signature& signature) const {
    const std::string method = "getTransaction";
    // Version 0 has to be named: without this option a node refuses to return a transaction that
    // is not in the legacy format.
    auto answer = call(method, json::array({tx::toBase58(signature), json{{"maxSupportedTransactionVersion", 0}}}));
    if (!answer) return fail(answer.error());
    // Null means the node has no record of the signature. It is tested before the object check,
    // which would otherwise report it as a malformed answer.
    if (answer->is_null()) return fail("not found");
    if (!answer->is_object()) return fail(method + ": the answer is not an object");

    // ordered_json keeps members in the order they are added, so the order of the assignments
    // below is the order in the output.
    nlohmann::ordered_json record;
    auto slot = unsignedMember(*answer, "slot", method);
    if (!slot) return fail(slot.error());
    record["slot"] = *slot;

    // A missing "blockTime" and an explicit null both become null in the record, so the member is
    // always present. Signed integers pass here, unlike in unsignedMember.
    const json blockTime = answer->value("blockTime", json());
    if (!blockTime.is_null() && !blockTime.is_number_integer()) {
        return fail(method + ": \"blockTime\" is neither a number nor null");
    }
    record["blockTime"] = blockTime;

    auto transaction = answer->find("transaction");
    // Both shapes are passed through as they came: an object is the JSON form, a list is the
    // encoded form.
    if (transaction == answer->end() || !(transaction->is_object() || transaction->is_array())) {
        return fail(method + ": the answer holds no transaction");
    }
    record["transaction"] = *transaction;

    // Left out when the node gave no status record.
    if (auto meta = answer->find("meta"); meta != answer->end() && !meta->is_null()) {
        if (!meta->is_object()) return fail(method + ": \"meta\" is not an object");
        record["meta"] = *meta;
    }
    // A legacy transaction carries the text "legacy" here and a versioned one a number such as 0,
    // so both types are accepted. A missing version is left out of the record, not treated as an
    // error.
    if (auto version = answer->find("version"); version != answer->end()) {
        if (!version->is_string() && !version->is_number_unsigned()) {
            return fail(method + ": \"version\" is neither a text nor a number");
        }
        record["version"] = *version;
    }
    return record;
}

// Asks through accountIfAny and turns its empty answer into the failure "not found". The double
// dereference goes through the Result and then the optional, so the optional must be checked
// first.
Result<AccountInfo> SolNode::accountInfo(const tx::PublicKey& account) const {
    auto found = accountIfAny(account);
    if (!found) return fail(found.error());
    if (!found->has_value()) return fail("not found");
    return std::move(**found);
}

Result<std::optional<AccountInfo>> SolNode::accountIfAny(const tx::PublicKey& account) const {
    const std::string method = "getAccountInfo";
    const json options = {{"encoding", "base64"}, {"commitment", "confirmed"}};
    auto answer = call(method, json::array({tx::toBase58(account), options}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    // Null is how the node says that no account exists at the address. It has to be caught before
    // accountFrom, which would fail on it as malformed.
    if (value->is_null()) return std::optional<AccountInfo>();
    auto info = accountFrom(*value, method);
    if (!info) return fail(info.error());
    return std::optional<AccountInfo>(std::move(*info));
}

Result<std::vector<KeyedAccount>> SolNode::tokenAccountsByOwner(const tx::PublicKey& owner,
                                                                const tx::PublicKey& mint) const {
    const std::string method = "getTokenAccountsByOwner";
    const json options = {{"encoding", "base64"}, {"commitment", "confirmed"}};
    auto answer = call(method, json::array({tx::toBase58(owner), json{{"mint", tx::toBase58(mint)}}, options}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    // An empty list passes and gives an empty vector: the owner has no account of this mint.
    if (!value->is_array()) return fail(method + ": the value is not a list");
    std::vector<KeyedAccount> accounts;
    for (const json& entry : *value) {
        // One malformed entry fails the whole call instead of being skipped, so the caller never
        // gets a list that is silently too short.
        if (!entry.is_object() || !entry.contains("pubkey") || !entry["pubkey"].is_string() ||
            !entry.contains("account")) {
            return fail(method + ": an entry is not {\"pubkey\", \"account\"}");
        }
        auto address = tx::parsePublicKey(entry["pubkey"].get<std::string>());
        if (!address) return fail(Error::wrap(method + ": pubkey", address.error()));
        auto account = accountFrom(entry["account"], method);
        if (!account) return fail(account.error());
        accounts.push_back({*address, std::move(*account)});
    }
    return accounts;
}

namespace {

// What a simulation's value says: no "err" is a success; else the error
// and the last line the programs logged.
Simulation simulationFrom(const json& value) {
    // Without "err" neither success nor failure can be claimed, so ok stays empty rather than
    // false.
    if (!value.is_object() || !value.contains("err")) {
        return {std::nullopt, "the simulation answer has no \"err\"", std::nullopt};
    }
    const json& err = value["err"];
    std::string lastLog;
    // A missing, empty or odd "logs" only leaves lastLog empty; it does not change the verdict,
    // which rests on "err" alone.
    if (auto logs = value.find("logs"); logs != value.end() && logs->is_array() && !logs->empty() &&
                                        logs->back().is_string()) {
        lastLog = logs->back().get<std::string>();
    }
    if (err.is_null()) {
        // A success with "unitsConsumed" 450 gives the detail "compute units: 450" and the number
        // 450. When the figure is missing or of another type, the run is still a success, with an
        // empty detail and no number.
        auto units = value.find("unitsConsumed");
        if (units != value.end() && units->is_number_unsigned()) {
            const std::uint64_t used = units->get<std::uint64_t>();
            return {true, "compute units: " + std::to_string(used), used};
        }
        return {true, "", std::nullopt};
    }
    // dump is used because "err" may be an object as well as a text. An error
    // {"InstructionError":[0,{"Custom":1}]} is shown as that JSON, followed by "; " and the last
    // log line if there is one.
    return {false, lastLog.empty() ? err.dump() : err.dump() + "; " + lastLog, std::nullopt};
}

}  // namespace

Simulation SolNode::simulate(std::span<const std::uint8_t> wire) const {
    const std::string method = "simulateTransaction";
    const json options = {{"encoding", "base64"}, {"sigVerify", false}, {"replaceRecentBlockhash", false},
                          {"commitment", "confirmed"}};
    RpcRequest request{method, json::array({crypto::base64Encode(wire), options})};
    // Two results are nested here: the outer one fails when the call itself does, the inner one
    // carries the node's own RPC error. Both end with ok empty, since neither says how the
    // transaction would run.
    auto reply = client_->callDetailed(request, limit_);
    if (!reply) return {std::nullopt, reply.error().message, std::nullopt};
    if (!reply->has_value()) {
        const RpcError& error = reply->error();
        if (isMissingMethod(error)) return {std::nullopt, "the node does not simulate transactions", std::nullopt};
        return {std::nullopt, error.message, std::nullopt};
    }
    auto value = contextValue(**reply, method);
    if (!value) return {std::nullopt, value.error().message, std::nullopt};
    return simulationFrom(*value);
}

Result<std::optional<std::uint64_t>> SolNode::feeForMessage(std::span<const std::uint8_t> message) const {
    const std::string method = "getFeeForMessage";
    // The message is enough without its signatures, because its header states how many signatures
    // it requires and the base fee depends on that number.
    auto answer = call(method, json::array({crypto::base64Encode(message), json{{"commitment", "confirmed"}}}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    // No value is kept apart from 0: a caller must not read an unknown fee as a free transaction.
    if (value->is_null()) return std::optional<std::uint64_t>();
    if (!value->is_number_unsigned()) return fail(method + ": the fee is not an unsigned integer");
    return std::optional<std::uint64_t>(value->get<std::uint64_t>());
}

// A Result that holds false is still a success, so callers must test the Result first and then the
// bool inside it.
Result<bool> SolNode::blockhashValid(const tx::Hash& hash) const {
    const std::string method = "isBlockhashValid";
    auto answer = call(method, json::array({tx::toBase58(hash), json{{"commitment", "confirmed"}}}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    if (!value->is_boolean()) return fail(method + ": the answer is not true or false");
    return value->get<bool>();
}

}  // namespace mistrova::solchain

namespace mistrova::solchain {

Result<std::optional<SignatureStatus>> SolNode::signatureStatus(const tx::Signature& signature) const {
    const std::string method = "getSignatureStatuses";
    // The method takes a list of signatures, so the single one sits in a list of its own inside
    // the parameter list. The answer must then hold exactly one status, which the size check below
    // enforces.
    auto answer = call(method, json::array({json::array({tx::toBase58(signature)}),
                                            json{{"searchTransactionHistory", true}}}));
    if (!answer) return fail(answer.error());
    auto value = contextValue(*answer, method);
    if (!value) return fail(value.error());
    if (!value->is_array() || value->size() != 1) return fail(method + ": the value is not a list of one status");
    const json& status = (*value)[0];
    // The entry for an unknown signature is null, not absent, so the list still has its one
    // element in that case.
    if (status.is_null()) return std::optional<SignatureStatus>();
    if (!status.is_object() || !status.contains("err")) return fail(method + ": the status has no \"err\"");
    SignatureStatus out;
    // "err" must be present even when it is null, because null is what marks a success. The stage
    // is independent of it: a transaction can be finalized and failed at once, so callers need
    // both fields.
    out.failed = !status["err"].is_null();
    auto confirmation = status.find("confirmationStatus");
    // A status without a stage is read as the weakest one, so the transaction is not shown as more
    // settled than the node said.
    if (confirmation == status.end() || confirmation->is_null()) {
        out.confirmation = "processed";
    } else if (confirmation->is_string() &&
               (*confirmation == "processed" || *confirmation == "confirmed" || *confirmation == "finalized")) {
        out.confirmation = confirmation->get<std::string>();
    } else {
        return fail(method + ": unknown \"confirmationStatus\"");
    }
    return std::optional<SignatureStatus>(out);
}

}  // namespace mistrova::solchain

namespace mistrova::solchain {

Result<std::optional<std::vector<std::uint64_t>>> SolNode::recentPrioritizationFees(
    const std::vector<tx::PublicKey>& accounts) const {
    const std::string method = "getRecentPrioritizationFees";
    json keys = json::array();
    for (const tx::PublicKey& key : accounts) keys.push_back(tx::toBase58(key));
    // keys is wrapped once more because the whole list is the first positional parameter: accounts
    // A and B are sent as [[A, B]].
    auto reply = client_->callDetailed(RpcRequest{method, json::array({keys})}, limit_);
    if (!reply) return fail(reply.error());
    if (!reply->has_value()) {
        // Only a missing method gives the empty optional. Other errors fail, so a caller can tell
        // "not offered" from "refused" and from an empty list of fees.
        if (isMissingMethod(reply->error())) return std::optional<std::vector<std::uint64_t>>();
        return fail(method + ": " + reply->error().message);
    }
    const json& answer = **reply;
    // A slot's record per entry; a node answers some 150 of them.
    constexpr std::size_t kMaxEntries = 1024;
    // The cap bounds the loop and the vector below whatever the node answers: 1024 entries pass,
    // 1025 fail. An empty list passes and gives no fees.
    if (!answer.is_array() || answer.size() > kMaxEntries) return fail(method + ": the answer is not a list of slots");
    std::vector<std::uint64_t> fees;
    for (const json& entry : answer) {
        if (!entry.is_object()) return fail(method + ": an entry is not an object");
        auto fee = unsignedMember(entry, "prioritizationFee", method);
        if (!fee) return fail(fee.error());
        // Zeros and duplicates are kept in the node's order, so the list has one fee per entry.
        // The slot numbers are dropped.
        fees.push_back(*fee);
    }
    return std::optional<std::vector<std::uint64_t>>(std::move(fees));
}

}  // namespace mistrova::solchain
