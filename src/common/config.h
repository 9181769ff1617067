#pragma once
// Settings store, shared values and the cached node clients.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "rpc/json_rpc_client.h"

namespace mistrova {

// Threads: set at start-up before the call worker starts; after that only
// bound calls, which run one at a time on the call worker, read or change
// them (settings saved, the network switched, a node client replaced).
extern std::string G_DataDir;                       // home + "/data/"
extern std::map<std::string, std::string> G_Config;  // ascending key order
extern int G_NetType;                               // 0 Eth, 1 Polygon, 2 Solana, 3 Pharos, 255 other
inline constexpr std::chrono::seconds G_Timeout{5};

inline constexpr int kNetEthereum = 0;
inline constexpr int kNetPolygon = 1;
inline constexpr int kNetSolana = 2;
inline constexpr int kNetPharos = 3;
inline constexpr int kNetOther = 255;

// Threads: as the settings above (replaced by bound calls on the call worker).
extern std::shared_ptr<JsonRpcClient> g_Etherclient;
extern std::shared_ptr<JsonRpcClient> g_SolClient;

void InitGlobal(const std::string& dir);
[[nodiscard]] std::string GetConfig(const std::string& configs);
// Saves the settings a page sends (a JSON object of texts) and answers the
// envelope the page receives (the bound DoConfig).
[[nodiscard]] std::string SaveConfig(const std::string& configs);
[[nodiscard]] std::shared_ptr<JsonRpcClient> GetEthConnection();
[[nodiscard]] std::shared_ptr<JsonRpcClient> GetSolConnection();

// The value of a setting, or an empty text.
[[nodiscard]] std::string configValue(const std::string& key);
// The settings database path: G_DataDir + "db".
[[nodiscard]] std::string settingsDbPath();
// Account names share the settings database, keyed by address text: a name
// must never be written under a key the database keeps for its own records.
[[nodiscard]] bool isReservedSettingsKey(const std::string& key);

}  // namespace mistrova
