#include "support/node_script.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "support/anvil_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {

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

}  // namespace mistrova::testing
