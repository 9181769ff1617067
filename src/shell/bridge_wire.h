#pragma once
// The wire between the page and the native side of the window:
//  page -> native: a message on the channel kBridgeChannel holding the text
//    {"id": <call number>, "name": "<script name>", "args": "<JSON array text>"}
//  native -> page: the script __mistrovaSettle(<call number>, <status>, <answer>)
//    where <answer> is a JSON string or null.
// The request has the same layout as a line of the bridge host.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "shell/call_protocol.h"
#include "shell/call_worker.h"

namespace mistrova {

inline constexpr const char* kBridgeChannel = "mistrova";

// The script that defines the bound functions; injected at document start.
[[nodiscard]] std::string bridgeScript(const std::vector<std::string>& names);

// Reads one request of the page.
[[nodiscard]] Result<PageCall> parsePageRequest(std::string_view text);

// The script that settles the call `id` (JSON text) with its answer.
[[nodiscard]] std::string settleScript(const std::string& id, const CallAnswer& answer);

}  // namespace mistrova
