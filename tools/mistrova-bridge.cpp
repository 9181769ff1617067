// The headless host of the bound functions: the app's start-up without the
// window, then one JSON request per line on standard input and one answer per
// line on standard output, in order. Diagnostics go to standard error.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "accounts/keystore/scrypt_cost.h"
#include "app/startup.h"
#include "base/diagnostics.h"
#include "common/json_text.h"
#include "shell/call_protocol.h"

namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

ordered answerLine(const json& id, int status, const json& result) {
    ordered answer;
    answer["id"] = id;
    answer["status"] = status;
    answer["result"] = result;
    return answer;
}

ordered serve(const std::string& line) {
    json request = json::parse(line, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        return answerLine(nullptr, 2, "request is not a JSON object");
    }
    json id = request.value("id", json());
    auto name = request.find("name");
    auto args = request.find("args");
    if (name == request.end() || !name->is_string()) return answerLine(id, 2, "request has no function name");
    std::string argsText = "[]";
    if (args != request.end()) {
        // The argument array travels as JSON text; an array given directly is accepted too.
        argsText = args->is_string() ? args->get<std::string>() : args->dump();
    }
    mistrova::CallAnswer answer = mistrova::runCallByName(name->get<std::string>(), argsText);
    json result = answer.text ? json(*answer.text) : json();
    return answerLine(id, answer.status, result);
}

// MISTROVA_BRIDGE_LIGHT_KDF=1 lowers the scrypt cost of the key files and
// notes this host writes, so that scripted tests need not pay a second and
// 256 MiB per derivation. The window never reads it; files written this way
// are weaker and meant for throw-away homes only.
bool lightKdfRequested() {
    const char* value = std::getenv("MISTROVA_BRIDGE_LIGHT_KDF");
    return value != nullptr && std::string(value) == "1";
}

}  // namespace

int main() {
    mistrova::setDiagnosticSink(mistrova::diagToStderr);
    std::optional<mistrova::accounts::keystore::ScopedScryptCostForTests> lightKdf;
    if (lightKdfRequested()) lightKdf.emplace();
    std::ios::sync_with_stdio(false);
    if (auto started = mistrova::startWithoutWindow(); !started) {
        mistrova::diag(started.error().message);
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << mistrova::dumpJson(serve(line)) << '\n' << std::flush;
    }
    return 0;
}
