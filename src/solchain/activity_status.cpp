#include "solchain/activity_status.h"

#include "common/config.h"
#include "solchain/sol_node.h"

namespace mistrova::solchain {
namespace {

// A block hash serves about 150 blocks (about a minute); a transaction the
// node has not seen this long after it was signed can never land.
constexpr std::int64_t kNeverLandsAfterMillis = 150'000;

}  // namespace

activity::StatusLookup statusLookup(std::shared_ptr<JsonRpcClient> client) {
    return [client](const activity::ActivityRecord& record) -> std::optional<std::string> {
        auto signature = tx::parseSignature(record.id);
        if (!signature) return std::nullopt;
        const SolNode node(client, G_Timeout);
        auto status = node.signatureStatus(*signature);
        if (!status) return std::nullopt;
        if (!status->has_value()) {
            if (activity::nowMillis() - record.time > kNeverLandsAfterMillis) return std::string(activity::kDropped);
            return std::nullopt;  // it may still land
        }
        if ((*status)->failed) return std::string(activity::kFailed);
        if ((*status)->confirmation == "processed") return std::string(activity::kPending);
        return std::string(activity::kConfirmed);
    };
}

}  // namespace mistrova::solchain
