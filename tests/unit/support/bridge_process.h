#pragma once
// Runs the bridge host as a child process on a home folder of the test's
// choosing and exchanges request and answer lines with it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>
#include "support/test_paths.h"

namespace mistrova::testing {

struct BridgeAnswer {
    nlohmann::json id;
    int status = -1;
    nlohmann::json result;  // a string, or null
    std::string text() const { return result.is_string() ? result.get<std::string>() : "<null>"; }
};

// The scrypt cost of the key files and notes the host writes: the host's
// light test cost (the default: a test about something else should not pay
// a second per derivation) or the standard cost of the program.
enum class KdfCost { Light, Standard };

class BridgeProcess {
public:
    // The cost is set in the child's environment only; the test's own
    // environment is left as it was.
    explicit BridgeProcess(const std::string& home, KdfCost cost = KdfCost::Light);
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess&) = delete;
    BridgeProcess& operator=(const BridgeProcess&) = delete;

    // Calls a bound function with the given argument array (as JSON).
    BridgeAnswer call(const std::string& name, const nlohmann::json& args = nlohmann::json::array());
    // Convenience: every argument a text.
    BridgeAnswer callTexts(const std::string& name, const std::vector<std::string>& args);
    // Sends a raw line and reads one answer line.
    BridgeAnswer raw(const std::string& line);

    // Closes standard input and waits; answers the exit status.
    int finish();
    // Everything the host wrote to standard error so far (after finish: all of it).
    std::string diagnostics() const;

    // How long one answer may take before the host counts as hung: long
    // enough for derivations at the standard cost on a busy machine.
    static constexpr int kAnswerTimeoutMs = 120'000;

private:
    std::string readLine();

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string stderrPath_;
    std::string buffer_;
    int nextId_ = 1;
};

}  // namespace mistrova::testing
