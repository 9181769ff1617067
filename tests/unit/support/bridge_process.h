#pragma once
// Runs the bridge host as a child process on a home folder of the test's
// choosing and exchanges request and answer lines with it.
#include <chrono>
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

// How the host is started, for tests that need more than the defaults.
struct BridgeStart {
    KdfCost cost = KdfCost::Light;
    // Keep the standard-error log of a host that ran on this home before
    // (a test that kills and restarts the host reads all of it).
    bool appendLog = false;
    // The host's working folder; empty: the test's own.
    std::string workDir;
};

class BridgeProcess {
public:
    // The cost is set in the child's environment only; the test's own
    // environment is left as it was.
    explicit BridgeProcess(const std::string& home, KdfCost cost = KdfCost::Light);
    BridgeProcess(const std::string& home, const BridgeStart& start);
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

    // For tests that pace the host themselves (the crash tests): writes one
    // line without waiting for its answer.
    void writeLine(const std::string& line);
    // Reads one answer line; throws when the host has gone or no line comes
    // within the limit (a host still running is then killed).
    std::string readLine(std::chrono::milliseconds limit);
    // SIGKILL now and reap the host; what it wrote before dying can still be
    // read with readLine.
    void kill();

    // How long one answer may take before the host counts as hung: long
    // enough for derivations at the standard cost on a busy machine.
    static constexpr int kAnswerTimeoutMs = 120'000;

private:
    std::string reapedStatus();
    static std::string lastLines(const std::string& log);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string stderrPath_;
    std::string buffer_;
    int nextId_ = 1;
};

}  // namespace mistrova::testing
