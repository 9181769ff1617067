#include "common/config.h"

#include <nlohmann/json.hpp>

#include "base/diagnostics.h"
#include "base/fs.h"
#include "common/chain_pin.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "store/db.h"

namespace mistrova {

std::string G_DataDir;
std::map<std::string, std::string> G_Config;
int G_NetType = kNetEthereum;
std::shared_ptr<JsonRpcClient> g_Etherclient;
std::shared_ptr<JsonRpcClient> g_SolClient;

namespace {

constexpr const char* kConfigKey = "config";

// Merges the string members of a JSON object into target; members that are
// not strings are skipped, like a partial decode.
void mergeTexts(const nlohmann::json& object, std::map<std::string, std::string>& target) {
    if (!object.is_object()) return;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) target[key] = value.get<std::string>();
    }
}

std::string answerKeys(const std::string& configs) {
    nlohmann::json wanted = nlohmann::json::parse(configs, nullptr, false);
    nlohmann::json answer = nlohmann::json::object();
    if (wanted.is_array()) {
        for (const auto& key : wanted) {
            if (key.is_string()) answer[key.get<std::string>()] = configValue(key.get<std::string>());
        }
    }
    return dumpJson(answer);
}

}  // namespace

std::string configValue(const std::string& key) {
    auto it = G_Config.find(key);
    return it == G_Config.end() ? std::string() : it->second;
}

std::string settingsDbPath() { return G_DataDir + "db"; }

// The address book keeps its contacts under "contact/…" (common/activity/
// contacts.cpp): no name may be written there either.
bool isReservedSettingsKey(const std::string& key) {
    return key == kConfigKey || key == kChainPinsKey || key.starts_with("contact/");
}

void InitGlobal(const std::string& dir) {
    G_NetType = kNetEthereum;
    G_DataDir = dir + "/data/";
    (void)makePrivateDir(G_DataDir);
    (void)GetConfig("");

    const std::string eth = configValue("ethAddress");
    if (eth.empty()) {
        diag("have not config ethereum node");
    } else if (auto client = JsonRpcClient::make(eth)) {
        g_Etherclient = *client;
    } else {
        g_Etherclient.reset();
        diag("can not connect to ethereum node");
    }

    const std::string sol = configValue("solAddress");
    if (sol.empty()) {
        diag("have not config solana node");
    } else if (auto client = JsonRpcClient::make(sol)) {
        g_SolClient = *client;
    }
}

namespace {

// Merges the stored settings record into target: false when there is no
// record of settings, a failure when it cannot be read.
Result<bool> mergeStoredSettings(const Db& db, std::map<std::string, std::string>& target) {
    auto record = db.get(kConfigKey);
    if (!record) return fail(record.error());
    if (!record->has_value()) return false;
    nlohmann::json stored = nlohmann::json::parse(**record, nullptr, false);
    if (!stored.is_object()) return false;
    mergeTexts(stored, target);
    return true;
}

}  // namespace

std::string GetConfig(const std::string& configs) {
    auto db = Db::open(settingsDbPath());
    if (!db) {
        diag("open db error:" + db.error().message);
        return "";
    }
    if (auto merged = mergeStoredSettings(*db, G_Config); !merged || !*merged) return "";

    if (configs.empty()) return dumpJson(nlohmann::json(G_Config));
    return answerKeys(configs);
}

std::string SaveConfig(const std::string& configs) {
    // Answered in the language current before this call, even when it changes "language".
    const std::string answer = GetResult(MsgCode::Success);

    // Settings that could not be stored are not taken either, and the page
    // hears so: answering success would lose them silently at the next start
    // (say, while another copy of the program holds the database).
    auto db = Db::open(settingsDbPath());
    if (!db) {
        diag("open db error:" + db.error().message);
        return GetResult(MsgCode::DatabaseOpenFailed, db.error().message);
    }
    // The stored record is the newest word on the keys this call does not
    // name: another copy of the program may have saved since we read it, or
    // our start may not have been able to read it at all.
    auto merged = G_Config;
    if (auto stored = mergeStoredSettings(*db, merged); !stored) {
        diag("read config error:" + stored.error().message);
        return GetResult(MsgCode::DatabaseOpenFailed, stored.error().message);
    }
    nlohmann::json incoming = nlohmann::json::parse(configs, nullptr, false);
    std::map<std::string, std::string> saved;
    if (!incoming.is_discarded()) mergeTexts(incoming, saved);
    for (const auto& [key, value] : saved) merged[key] = value;

    // The settings and the chain-id pins of the node addresses saved are
    // written together: a node saved again (even under the same address)
    // is trusted afresh, never with the pin of what it served before.
    Db::Batch batch;
    batch.puts.emplace_back(kConfigKey, dumpJson(nlohmann::json(merged)));
    unpinSavedNodes(*db, saved, batch);
    if (auto written = db->write(batch); !written) {
        diag("write config error:" + written.error().message);
        return GetResult(MsgCode::DatabaseWriteFailed, written.error().message);
    }
    G_Config = std::move(merged);
    g_Etherclient.reset();
    g_SolClient.reset();
    return answer;
}

std::shared_ptr<JsonRpcClient> GetEthConnection() {
    if (g_Etherclient) return g_Etherclient;
    std::string key;
    switch (G_NetType) {
        case kNetEthereum: key = "ethAddress"; break;
        case kNetPolygon: key = "polAddress"; break;
        case kNetPharos: key = "phrsAddress"; break;
        default: return nullptr;
    }
    auto client = JsonRpcClient::make(configValue(key));
    if (!client) {
        diag("net connet fail");
        return nullptr;
    }
    g_Etherclient = *client;
    return g_Etherclient;
}

std::shared_ptr<JsonRpcClient> GetSolConnection() {
    if (g_SolClient) return g_SolClient;
    const std::string sol = configValue("solAddress");
    if (sol.empty()) {
        diag("have not config solana node");
        return nullptr;
    }
    auto client = JsonRpcClient::make(sol);
    if (!client) return nullptr;
    g_SolClient = *client;
    return g_SolClient;
}

}  // namespace mistrova
