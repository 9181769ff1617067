/*
 * Builds the function that asks the node where one journal transaction stands. It first asks
 * whether the node knows the hash and only then fetches the receipt, with one deadline for both
 * calls. An empty result means no verdict, as for a malformed id or a receipt that does not match.
 */
#include "ethchain/activity_status.h"

#include <algorithm>
#include <cctype>

#include "base/hex.h"
#include "common/config.h"
#include "ethchain/eth_node.h"

namespace mistrova::ethchain {
namespace {

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A receipt counts only when it is the receipt of this transaction and says
// plainly whether it succeeded.
std::optional<std::string> receiptStatus(const nlohmann::json& receipt, const std::string& id) {
    auto hash = receipt.find("transactionHash");
    // Lowercased on both sides, since the same hash may be written in either letter case.
    if (hash == receipt.end() || !hash->is_string() || lowered(hash->get<std::string>()) != lowered(id)) {
        return std::nullopt;
    }
    auto status = receipt.find("status");
    if (status == receipt.end() || !status->is_string()) return std::nullopt;
    if (*status == "0x1") return std::string(activity::kConfirmed);
    if (*status == "0x0") return std::string(activity::kFailed);
    return std::nullopt;
}

}  // namespace

activity::StatusLookup statusLookup(std::shared_ptr<JsonRpcClient> client) {
    // The captured shared_ptr keeps the client alive for as long as the lookup exists.
    return [client](const activity::ActivityRecord& record) -> std::optional<std::string> {
        auto bytes = fromHexPrefixed(record.id);
        // The length must be checked before the copy below, which would write past the fixed
        // 32-byte hash for a longer id.
        if (!bytes || bytes->size() != 32) return std::nullopt;
        crypto::Hash32 hash{};
        std::copy(bytes->begin(), bytes->end(), hash.begin());
        const EthNode node(client);
        const Deadline deadline = Deadline::after(G_Timeout);
        auto known = node.knowsTransaction(hash, deadline);
        // A failed query is no verdict; only a successful answer of "not known" may count as
        // dropped.
        if (!known) return std::nullopt;
        if (!*known) return std::string(activity::kDropped);
        auto receipt = node.transactionReceipt(hash, deadline);
        if (!receipt) return std::string(activity::kPending);  // known, not yet mined
        return receiptStatus(*receipt, record.id);
    };
}

}  // namespace mistrova::ethchain
