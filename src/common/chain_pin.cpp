#include "common/chain_pin.h"

#include <nlohmann/json.hpp>

#include "common/config.h"
#include "common/json_text.h"
#include "store/db.h"

namespace mistrova {
namespace {

// Reads the pins record; a missing or damaged record reads as no pins, so a
// damaged record is replaced by a fresh pin instead of blocking every send.
nlohmann::json readPins(const Db& db) {
    auto record = db.get(kChainPinsKey);
    if (!record || !record->has_value()) return nlohmann::json::object();
    nlohmann::json pins = nlohmann::json::parse(**record, nullptr, false);
    return pins.is_object() ? pins : nlohmann::json::object();
}

bool isPinFor(const nlohmann::json& pin, const std::string& nodeUrl) {
    if (!pin.is_object()) return false;
    auto node = pin.find("node");
    auto id = pin.find("chainId");
    return node != pin.end() && node->is_string() && *node == nodeUrl && id != pin.end() && id->is_string();
}

}  // namespace

std::string networkName(int netType) {
    switch (netType) {
        case kNetEthereum: return "Ethereum";
        case kNetPolygon: return "Polygon";
        case kNetPharos: return "Pharos";
        case kNetSolana: return "Solana";
        default: return "network " + std::to_string(netType);
    }
}

Status checkPinnedChainId(int netType, const std::string& nodeUrl, const std::string& chainId) {
    auto db = Db::open(settingsDbPath());
    if (!db) return fail("cannot read the pinned chain id: " + db.error().message);
    nlohmann::json pins = readPins(*db);
    const std::string net = std::to_string(netType);
    if (isPinFor(pins[net], nodeUrl)) {
        const std::string pinned = pins[net]["chainId"].get<std::string>();
        if (pinned == chainId) return {};
        return fail("the " + networkName(netType) + " node now reports chain id " + chainId +
                    ", but it reported chain id " + pinned +
                    " before; refusing to sign for another chain (save the node address again in the "
                    "settings if the change is intended)");
    }
    pins[net] = {{"node", nodeUrl}, {"chainId", chainId}};
    if (auto written = db->put(kChainPinsKey, dumpJson(pins)); !written) {
        return fail("cannot pin the chain id: " + written.error().message);
    }
    return {};
}

}  // namespace mistrova
