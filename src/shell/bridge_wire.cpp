#include "shell/bridge_wire.h"

#include <nlohmann/json.hpp>
#include <array>
#include <span>

#include "base/embedded.h"
#include "base/guarded_json.h"
#include "base/hex.h"
#include "base/wipe_on_exit.h"
#include "common/json_text.h"
#include "crypto/random.h"

namespace mistrova {

std::span<const EmbeddedFile> embeddedBridgeScripts();  // generated at build time

namespace {

std::string_view pageSideOfBridge() {
    for (const EmbeddedFile& file : embeddedBridgeScripts()) {
        if (std::string_view(file.path) == "/bridge.js") return file.bytes.view();
    }
    return {};
}

}  // namespace

std::string newWireToken() {
    std::array<std::uint8_t, 16> bytes{};
    crypto::secureRandom(bytes);
    return toHex(bytes);
}

std::string bridgeScript(const std::vector<std::string>& names, const std::string& token) {
    // The channel and its post are taken before any page script runs, so a
    // page that replaces window.webkit or the channel's postMessage can
    // neither cut the bound functions off nor read the requests.
    std::string script = "(function () {\n  const channel = window.webkit.messageHandlers.";
    script += kBridgeChannel;
    script += ";\n  const post = channel.postMessage.bind(channel);\n  (";
    script += pageSideOfBridge();
    script += ")(";
    script += dumpJson(nlohmann::json(names));
    script += ", post, ";
    script += dumpJson(nlohmann::json(token));
    script += ");\n})();\n";
    return script;
}

Result<PageCall> parsePageRequest(std::string_view text, const std::string& token) {
    // Any page script may post on the channel: a message nested deeper than
    // a request ever is would exhaust the stack in the recursive wipe.
    if (!jsonNestingWithin(text, kMaxGuardedJsonDepth)) return fail("page request is nested too deeply");
    nlohmann::json request = nlohmann::json::parse(text, nullptr, false);
    // The argument text may hold a password or a key: the parsed copy is
    // wiped whatever the outcome; the call's own copy is wiped after the call.
    const WipeOnExit wiped([&request] { wipeJsonStrings(request); });
    if (request.is_discarded() || !request.is_object()) return fail("page request is not a JSON object");
    const auto id = request.find("id");
    const auto name = request.find("name");
    const auto args = request.find("args");
    const auto sent = request.find("token");
    if (sent == request.end() || !sent->is_string() || *sent != token) return fail("page request without the wire token");
    if (id == request.end() || !id->is_number_integer()) return fail("page request has no call number");
    if (name == request.end() || !name->is_string()) return fail("page request has no function name");
    if (args == request.end() || !args->is_string()) return fail("page request has no argument text");
    return PageCall{dumpJson(*id), name->get<std::string>(), args->get<std::string>()};
}

std::string settleScript(const std::string& id, const CallAnswer& answer, const std::string& token) {
    return "window.__mistrovaSettle(" + id + ", " + std::to_string(answer.status) + ", " + answer.json + ", " +
           dumpJson(nlohmann::json(token)) + ");";
}

}  // namespace mistrova
