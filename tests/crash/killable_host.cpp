/*
 * Talks to a child process in lines of JSON: each request goes out under a fresh id, and that id,
 * kept in awaited_, decides which answer counts. call() waits for the answer and throws on a
 * different id, while send() followed by killNow() leaves the request open when the kill lands.
 * awaited_ holds a single id, so a second send() replaces the first.
 */
#include "killable_host.h"

#include <filesystem>
#include <stdexcept>

namespace mistrova::testing {

namespace {

BridgeStart startIn(const std::string& home, bool lightKdf) {
    const std::filesystem::path cwd = std::filesystem::path(home) / "cwd";
    return BridgeStart{.cost = lightKdf ? KdfCost::Light : KdfCost::Standard,
                       .appendLog = true,
                       .workDir = std::filesystem::is_directory(cwd) ? cwd.string() : home};
}

}  // namespace

KillableHost::KillableHost(const std::string& home, bool lightKdf) : process_(home, startIn(home, lightKdf)) {}

void KillableHost::send(const std::string& name, const std::vector<std::string>& args) {
    awaited_ = nextId_++;
    // The arguments travel as JSON text inside the JSON: a and b become the string ["a","b"], not
    // a nested list.
    const nlohmann::json request = {{"id", awaited_}, {"name", name}, {"args", nlohmann::json(args).dump()}};
    process_.writeLine(request.dump());
}

nlohmann::json KillableHost::call(const std::string& name, const std::vector<std::string>& args) {
    send(name, args);
    const nlohmann::json answer = nlohmann::json::parse(process_.readLine(std::chrono::seconds(60)));
    if (answer.at("id") != awaited_) throw std::runtime_error("answer for another request");
    awaited_ = 0;
    return answer.at("result");
}

nlohmann::json KillableHost::exchange(const std::string& line, std::chrono::milliseconds limit) {
    process_.writeLine(line);
    return nlohmann::json::parse(process_.readLine(limit), nullptr, false);
}

bool KillableHost::killNow() {
    process_.kill();
    // Whatever the host wrote before dying is still in the pipe.
    bool answered = false;
    // Reading ends when readLine throws. Text that is not whole JSON parses to a discarded value,
    // which is_object() turns away.
    for (;;) {
        try {
            const auto answer =
                nlohmann::json::parse(process_.readLine(std::chrono::milliseconds(0)), nullptr, false);
            if (answer.is_object() && answer.value("id", 0) == awaited_) answered = true;
        } catch (const std::runtime_error&) {
            break;
        }
    }
    return answered;
}

}  // namespace mistrova::testing
