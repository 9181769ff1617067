#include "common/chain_pin.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/config.h"
#include "common/json_text.h"

namespace mistrova {
namespace {

// The networks with a fixed public chain id: a node of one of them that
// answers another's id is the wrong node. Pharos has none fixed here.
struct KnownChain {
    int netType;
    const char* chainId;
};
constexpr std::array<KnownChain, 2> kKnownChains{{{kNetEthereum, "1"}, {kNetPolygon, "137"}}};

// The settings key that holds each Ethereum-family network's node address.
struct NodeSetting {
    int netType;
    const char* key;
};
constexpr std::array<NodeSetting, 3> kNodeSettings{
    {{kNetEthereum, "ethAddress"}, {kNetPolygon, "polAddress"}, {kNetPharos, "phrsAddress"}}};

// Reads the pins record; a missing or damaged record reads as no pins, so a
// damaged record is replaced by a fresh pin instead of blocking every send.
nlohmann::json readPins(const Db& db) {
    auto record = db.get(kChainPinsKey);
    if (!record || !record->has_value()) return nlohmann::json::object();
    nlohmann::json pins = nlohmann::json::parse(**record, nullptr, false);
    return pins.is_object() ? pins : nlohmann::json::object();
}

// The pinned chain id of one record entry, when it is well formed.
std::optional<std::string> pinnedId(const nlohmann::json& pin) {
    if (!pin.is_object()) return std::nullopt;
    auto id = pin.find("chainId");
    if (id == pin.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

bool isPinFor(const nlohmann::json& pin, const std::string& nodeUrl) {
    if (!pin.is_object()) return false;
    auto node = pin.find("node");
    return node != pin.end() && node->is_string() && *node == nodeUrl && pinnedId(pin);
}

// The other network chainId belongs to: one whose public id it is, or one
// whose node it is pinned for.
std::optional<std::string> ownerOfId(int netType, const std::string& chainId, const nlohmann::json& pins) {
    for (const KnownChain& known : kKnownChains) {
        if (known.netType != netType && chainId == known.chainId) return networkName(known.netType);
    }
    for (const auto& [net, pin] : pins.items()) {
        if (net != std::to_string(netType) && pinnedId(pin) == chainId) {
            int other = -1;
            try {
                other = std::stoi(net);
            } catch (const std::exception&) {
                continue;
            }
            return networkName(other);
        }
    }
    return std::nullopt;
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
    if (auto owner = ownerOfId(netType, chainId, pins)) {
        return fail("the " + networkName(netType) + " node reports chain id " + chainId + ", the chain of " +
                    *owner + "; refusing to sign for another network's chain (check the " +
                    networkName(netType) + " node address in the settings)");
    }
    if (isPinFor(pins[net], nodeUrl)) {
        const std::string pinned = *pinnedId(pins[net]);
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

void unpinSavedNodes(const Db& db, const std::map<std::string, std::string>& saved, Db::Batch& batch) {
    nlohmann::json pins = readPins(db);
    bool changed = false;
    for (const NodeSetting& setting : kNodeSettings) {
        if (saved.contains(setting.key)) changed = pins.erase(std::to_string(setting.netType)) > 0 || changed;
    }
    if (changed) batch.puts.emplace_back(kChainPinsKey, dumpJson(pins));
}

}  // namespace mistrova
