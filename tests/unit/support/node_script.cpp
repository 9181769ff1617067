#include "support/node_script.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/hex.h"
#include "crypto/keccak.h"
#include "support/anvil_node.h"
#include "support/temp_dir.h"
#include "support/test_cache_dir.h"
#include "support/test_paths.h"

namespace mistrova::testing {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names what decides the script's answer: its own text, the versions of the
// packages it loads and the input. Each part carries its length, so no two
// different triples run together into the same text.
std::string cacheKey(const std::string& script, const std::string& input) {
    std::string material;
    for (const std::string& part : {fileText(peersDir() + "/scripts/" + script),
                                    fileText(peersDir() + "/package-lock.json"), input}) {
        material += std::to_string(part.size()) + ":" + part;
    }
    return toHex(crypto::keccak256(material));
}

}  // namespace

nlohmann::json runPeerScript(const std::string& script, const nlohmann::json& input) {
    TempDir dir;
    const std::string inputPath = dir.str() + "/input.json";
    std::ofstream(inputPath) << input.dump();
    // Run from the peers' folder so that its node_modules resolve.
    const std::string command = "cd '" + peersDir() + "' && node scripts/" + script + " < '" + inputPath + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + script);
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (::pclose(pipe) != 0) throw std::runtime_error(script + " failed");
    nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
    if (parsed.is_discarded()) throw std::runtime_error(script + " printed no JSON: " + out.substr(0, 200));
    return parsed;
}

nlohmann::json runPeerScriptCached(const std::string& script, const nlohmann::json& input) {
    namespace fs = std::filesystem;
    const std::string inputText = input.dump();
    const fs::path folder = fs::path(test_paths::kTestCacheDir) / "peer-scripts";
    const fs::path kept = folder / (cacheKey(script, inputText) + ".json");
    if (fs::exists(kept)) {
        nlohmann::json parsed = nlohmann::json::parse(fileText(kept.string()), nullptr, false);
        if (!parsed.is_discarded()) return parsed;
    }
    nlohmann::json answer = runPeerScript(script, input);
    // Written beside and renamed into place: a test process running at the
    // same time reads either no file or a whole one.
    fs::create_directories(folder);
    const fs::path part = kept.string() + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << answer.dump();
        if (!out.flush()) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, kept);
    return answer;
}

}  // namespace mistrova::testing
