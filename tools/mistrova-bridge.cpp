// The headless host of the bound functions: the app's start-up without the
// window, then one JSON request per line on standard input and one answer per
// line on standard output, in order. Diagnostics go to standard error.
//
//   mistrova-bridge                  serve requests until end of input
//   mistrova-bridge --bridge-script [TOKEN]
//       print the script the window injects into the page, with TOKEN (or a
//       fresh one) as its wire token, and exit: the browser tests run the
//       program's own page side of the bridge
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "accounts/keystore/scrypt_cost.h"
#include "app/process_guard.h"
#include "app/startup.h"
#include "base/diagnostics.h"
#include "base/guarded_json.h"
#include "base/secure_bytes.h"
#include "common/json_text.h"
#include "common/preview_store.h"
#include "shell/bound_functions.h"
#include "shell/bridge_wire.h"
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

// A request line carries passwords and keys: the parsed request and the
// argument text are wiped however the request ends.
ordered serve(const std::string& line) {
    // The request is walked recursively (wiped, its id copied and written
    // back): a line nested a hundred thousand deep would exhaust the stack.
    if (!mistrova::jsonNestingWithin(line, mistrova::kMaxGuardedJsonDepth)) {
        return answerLine(nullptr, 2, "request is nested too deeply");
    }
    json request = json::parse(line, nullptr, false);
    std::string argsText = "[]";
    struct Wiped {
        json& request;
        std::string& argsText;
        ~Wiped() {
            mistrova::wipeJsonStrings(request);
            mistrova::wipe(argsText);
        }
    } wiped{request, argsText};

    if (request.is_discarded() || !request.is_object()) {
        return answerLine(nullptr, 2, "request is not a JSON object");
    }
    json id = request.value("id", json());
    auto name = request.find("name");
    auto args = request.find("args");
    if (name == request.end() || !name->is_string()) return answerLine(id, 2, "request has no function name");
    if (args != request.end()) {
        // The argument array travels as JSON text; an array given directly is accepted too.
        argsText = args->is_string() ? args->get<std::string>() : mistrova::dumpJson(*args);
    }
    mistrova::CallAnswer answer = mistrova::runCallByName(name->get<std::string>(), argsText);
    json result = answer.text ? json(*answer.text) : json();
    return answerLine(id, answer.status, result);
}

// Whatever escapes a request (it should be nothing) still ends in an answer.
std::string answerText(const std::string& line) {
    try {
        return mistrova::dumpJson(serve(line));
    } catch (const std::exception& e) {
        mistrova::diag(std::string("request failed: ") + e.what());
        return mistrova::dumpJson(answerLine(nullptr, 2, std::string("request failed: ") + e.what()));
    }
}

// MISTROVA_BRIDGE_LIGHT_KDF=1 lowers the scrypt cost of the key files and
// notes this host writes, so that scripted tests need not pay a second and
// 256 MiB per derivation. The window never reads it; files written this way
// are weak and meant for throw-away homes only.
bool lightKdfRequested() {
    const char* value = std::getenv("MISTROVA_BRIDGE_LIGHT_KDF");
    return value != nullptr && std::string(value) == "1";
}

// A real wallet must never be weakened: the light cost is only for a home
// whose key folders hold no key file yet (files written later in this run
// are the run's own).
bool holdsKeyFiles(const std::string& home) {
    for (const char* kind : {"eth", "sol"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/account/" + kind, ec)) {
            if (!entry.path().filename().string().starts_with(".")) return true;
        }
    }
    return false;
}

// MISTROVA_BRIDGE_PREVIEW_AGE_FILE=path: the file holds whole seconds that
// every preview is taken to be older than it is, read at each look, so a
// test shows the refusal of an expired preview without waiting two
// minutes. It can only age a preview, never give it a longer life.
void agePreviewsFromFile() {
    const char* path = std::getenv("MISTROVA_BRIDGE_PREVIEW_AGE_FILE");
    if (path == nullptr || *path == '\0') return;
    mistrova::setPreviewClock([file = std::string(path)] {
        long long seconds = 0;
        std::ifstream in(file);
        if (!(in >> seconds) || seconds < 0) seconds = 0;
        return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    });
}

int printBridgeScript(const std::string& token) {
    std::vector<std::string> names;
    for (const mistrova::BoundFunction& function : mistrova::boundFunctions()) names.emplace_back(function.name);
    std::cout << mistrova::bridgeScript(names, token) << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    mistrova::guardProcess();
    mistrova::setDiagnosticSink(mistrova::diagToStderr);
    if (argc > 1 && std::string(argv[1]) == "--bridge-script") {
        return printBridgeScript(argc > 2 ? argv[2] : mistrova::newWireToken());
    }

    std::optional<mistrova::accounts::keystore::ScopedScryptCostForTests> lightKdf;
    if (lightKdfRequested()) {
        auto home = mistrova::userHomeDir();
        if (home && holdsKeyFiles(*home + "/.mistrova")) {
            mistrova::diag("MISTROVA_BRIDGE_LIGHT_KDF=1 refused: " + *home +
                           "/.mistrova already holds key files; the light cost is for throw-away homes only");
            return 1;
        }
        mistrova::diag("warning: MISTROVA_BRIDGE_LIGHT_KDF=1: key files and notes are written with a weak "
                       "scrypt cost (N=4096); use only on a throw-away home");
        lightKdf.emplace();
    }
    agePreviewsFromFile();
    std::ios::sync_with_stdio(false);
    if (auto started = mistrova::startWithoutWindow(); !started) {
        mistrova::diag(started.error().message);
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty()) std::cout << answerText(line) << '\n' << std::flush;
        mistrova::wipe(line);
    }
    return 0;
}
