#pragma once
// The wire between the page and the native side of the window:
//  page -> native: a message on the channel kBridgeChannel holding the text
//    {"id": <call number>, "name": "<script name>", "args": "<JSON array text>",
//     "token": "<wire token>"}
//  native -> page: the script
//    __mistrovaSettle(<call number>, <status>, <answer>, "<wire token>")
//    where <answer> is a JSON string or null.
// The request has the same layout as a line of the bridge host.
//
// The wire token is a random text known only to the native side and to the
// injected script's closure (a page cannot read the source of an injected
// or evaluated script). A page script that posts its own request or calls
// __mistrovaSettle itself does not know it, so it can neither run a call nor
// settle another call's promise.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "shell/call_protocol.h"
#include "shell/call_worker.h"

namespace mistrova {

inline constexpr const char* kBridgeChannel = "mistrova";

// A fresh wire token: 32 random hexadecimal digits.
[[nodiscard]] std::string newWireToken();

// The script that defines the bound functions; injected at document start.
[[nodiscard]] std::string bridgeScript(const std::vector<std::string>& names, const std::string& token);

// Reads one request of the page; refuses one without the wire token or
// without an integer call number (the number is written into the script
// that settles the call, so no page text may stand there).
[[nodiscard]] Result<PageCall> parsePageRequest(std::string_view text, const std::string& token);

// The script that settles the call `id` (JSON text) with its answer.
[[nodiscard]] std::string settleScript(const std::string& id, const CallAnswer& answer, const std::string& token);

}  // namespace mistrova
