#pragma once
// The bridge host as a child that a test can kill at any moment: requests
// are written without waiting, and SIGKILL may land in the middle of one.
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/bridge_process.h"

namespace mistrova::testing {

class KillableHost {
public:
    // Light key-file cost (the host's throw-away-home switch) when asked.
    // The host runs in home + "/cwd" when that folder exists, else in home;
    // its standard error goes on after the log of a host killed before it.
    KillableHost(const std::string& home, bool lightKdf);

    // Writes the request and waits for its answer text (throws on none).
    nlohmann::json call(const std::string& name, const std::vector<std::string>& args);
    // Writes one raw line and reads one answer line, parsed (a discarded
    // value when the line is not JSON); throws when none comes in time.
    nlohmann::json exchange(const std::string& line, std::chrono::milliseconds limit);
    // Writes the request and returns at once.
    void send(const std::string& name, const std::vector<std::string>& args);
    // SIGKILL now; answers whether the request sent last had been answered
    // before the host died (then the kill did not land inside it).
    bool killNow();

private:
    BridgeProcess process_;
    int nextId_ = 1;
    int awaited_ = 0;  // the id of a request sent without waiting
};

}  // namespace mistrova::testing
