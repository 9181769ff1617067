#pragma once
// Runs one of the test peers' node scripts (tests/peers/scripts) with a JSON
// input on standard input and answers its standard output parsed as JSON.
#include <nlohmann/json.hpp>
#include <string>

namespace mistrova::testing {

// Throws std::runtime_error when the script fails or prints no JSON.
nlohmann::json runPeerScript(const std::string& script, const nlohmann::json& input);

}  // namespace mistrova::testing
