#pragma once
// Runs one of the test peers' node scripts (tests/peers/scripts) with a JSON
// input on standard input and answers its standard output parsed as JSON.
#include <nlohmann/json.hpp>
#include <string>

namespace mistrova::testing {

// Throws std::runtime_error when the script fails or prints no JSON.
nlohmann::json runPeerScript(const std::string& script, const nlohmann::json& input);

// The same for a script whose answer depends on its input alone (the
// Solidity compiler, the ABI encoder): the answer is kept in the build's
// test cache under the hash of the script, the peers' locked package
// versions and the input, so that each test process (one per test) does not
// start the compiler again. A changed source or peer version misses the cache.
nlohmann::json runPeerScriptCached(const std::string& script, const nlohmann::json& input);

}  // namespace mistrova::testing
