/*
 * Starts the bridge host with pipes on its standard input and output and a log file for its
 * standard error, then trades newline-ended JSON with it. call numbers a request and hands it to
 * raw, which sends it with writeLine and parses what readLine returns. pid_ stays positive until
 * the child has been collected; kill, finish and reapedStatus then set it to -1, so that a reused
 * process number is never signalled or waited for.
 */
#include "support/bridge_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mistrova::testing {

BridgeProcess::BridgeProcess(const std::string& home, KdfCost cost)
    : BridgeProcess(home, BridgeStart{.cost = cost, .appendLog = false, .workDir = {}}) {}

BridgeProcess::BridgeProcess(const std::string& home, const BridgeStart& start) {
    stderrPath_ = home + "/bridge-stderr.log";
    int in[2];
    int out[2];
    // Close-on-exec: a host started later (or any other child) must not
    // inherit this host's pipes, or this host would never see end of input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // Truncating makes diagnostics() show this run alone; appending keeps what earlier hosts
        // on the same home wrote.
        const int logMode = start.appendLog ? O_APPEND : O_TRUNC;
        int err = ::open(stderrPath_.c_str(), O_WRONLY | O_CREAT | logMode, 0600);
        if (err >= 0) ::dup2(err, 2);
        ::close(in[1]);
        ::close(out[0]);
        ::setenv("HOME", home.c_str(), 1);
        // The log is opened before this change of folder, so a relative path still means the file
        // that diagnostics() reads. Exit status 126 marks a failed chdir, 127 a failed exec.
        if (!start.workDir.empty() && ::chdir(start.workDir.c_str()) != 0) ::_exit(126);
        // The standard cost removes the variable explicitly, because the child would otherwise
        // inherit one set in the test's own environment.
        if (start.cost == KdfCost::Light) {
            ::setenv("MISTROVA_BRIDGE_LIGHT_KDF", "1", 1);
        } else {
            ::unsetenv("MISTROVA_BRIDGE_LIGHT_KDF");
        }
        ::execl(MISTROVA_BRIDGE_PATH, MISTROVA_BRIDGE_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
}

// Reaps the host first, then closes what is still open; finish() may have closed toChild_ already
// and left -1.
BridgeProcess::~BridgeProcess() {
    kill();
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
}

// Serves lines from buffer_ before touching the pipe, and keeps what follows the newline for the
// next call: after reading "a\nb" it returns "a" and holds "b". The limit starts afresh with each
// wait for more bytes.
std::string BridgeProcess::readLine(std::chrono::milliseconds limit) {
    for (;;) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd ready{fromChild_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
        if (polled == 0) {
            // A hung host fails this test now instead of the whole run later.
            if (pid_ > 0) ::kill(pid_, SIGKILL);
            throw std::runtime_error("bridge host gave no answer within " + std::to_string(limit.count()) + " ms");
        }
        if (polled < 0 && errno == EINTR) continue;
        char chunk[4096];
        ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) throw std::runtime_error("bridge host closed its output (" + reapedStatus() + "); it wrote:\n" +
                                             lastLines(diagnostics()));
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// How the host ended, once it has (waited for up to five seconds after it
// closed its output); an exit with no answer says little without this.
std::string BridgeProcess::reapedStatus() {
    if (pid_ <= 0) return "already reaped";
    // 500 tries with 10 ms pauses make up the five seconds.
    for (int tries = 0; tries < 500; ++tries) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
            return "ended";
        }
        if (done < 0) return "not a child any more";
        ::usleep(10000);
    }
    return "still running";
}

// The end of a long log: the lines that say why a host stopped.
std::string BridgeProcess::lastLines(const std::string& log) {
    constexpr std::size_t kTail = 4000;
    // Cuts by bytes, not lines: of a log of 5000 bytes the first 1000 are dropped and an ellipsis
    // marks the cut.
    return log.size() <= kTail ? log : "…" + log.substr(log.size() - kTail);
}

void BridgeProcess::writeLine(const std::string& line) {
    const std::string data = line + "\n";
    // A partial write counts as a failure, since the host would be left with half a line.
    if (::write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        throw std::runtime_error("cannot write to the bridge host");
    }
}

// Does nothing once the host is reaped, so it can be called repeatedly. The pipes stay open for
// readLine.
void BridgeProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// An answer that is not JSON or lacks id, status or result throws here, so a returned BridgeAnswer
// is always filled in.
BridgeAnswer BridgeProcess::raw(const std::string& line) {
    writeLine(line);
    nlohmann::json answer = nlohmann::json::parse(readLine(std::chrono::milliseconds(kAnswerTimeoutMs)));
    return BridgeAnswer{answer.at("id"), answer.at("status").get<int>(), answer.at("result")};
}

BridgeAnswer BridgeProcess::call(const std::string& name, const nlohmann::json& args) {
    // The arguments travel as JSON text inside the JSON request: the array ["x"] is sent as a
    // string holding those five characters, not as a nested array.
    nlohmann::json request = {{"id", nextId_++}, {"name", name}, {"args", args.dump()}};
    BridgeAnswer answer = raw(request.dump());
    // Each id is used once, so a mismatch shows that the line read belongs to an earlier request,
    // such as one sent with writeLine whose answer was not fetched.
    if (answer.id != request["id"]) throw std::runtime_error("answer for another request");
    return answer;
}

BridgeAnswer BridgeProcess::callTexts(const std::string& name, const std::vector<std::string>& args) {
    return call(name, nlohmann::json(args));
}

// Closing the pipe gives the host end of input, its cue to leave; the wait that follows has no
// time limit.
int BridgeProcess::finish() {
    ::close(toChild_);
    toChild_ = -1;
    if (pid_ <= 0) return -1;  // reaped already: it ended without answering
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A host ended by a signal has no exit status and is reported as -1, like one reaped earlier.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the log anew on each call; a log that cannot be opened gives an empty text.
std::string BridgeProcess::diagnostics() const {
    std::ifstream file(stderrPath_);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace mistrova::testing
