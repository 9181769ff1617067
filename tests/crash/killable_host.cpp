#include "killable_host.h"
#include "support/test_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace mistrova::testing {

KillableHost::KillableHost(const std::string& home, bool lightKdf) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::string stderrPath = home + "/bridge-stderr.log";
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (err >= 0) ::dup2(err, 2);
        ::setenv("HOME", home.c_str(), 1);
        if (::chdir((home + "/cwd").c_str()) != 0) (void)::chdir(home.c_str());
        if (lightKdf) {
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

KillableHost::~KillableHost() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
}

std::string KillableHost::readLine(std::chrono::milliseconds limit) {
    for (;;) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd ready{fromChild_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
        if (polled == 0) throw std::runtime_error("bridge host gave no answer in time");
        if (polled < 0 && errno == EINTR) continue;
        char chunk[4096];
        const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) throw std::runtime_error("bridge host closed its output");
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void KillableHost::send(const std::string& name, const std::vector<std::string>& args) {
    awaited_ = nextId_++;
    const nlohmann::json request = {{"id", awaited_}, {"name", name}, {"args", nlohmann::json(args).dump()}};
    const std::string line = request.dump() + "\n";
    if (::write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("cannot write to the bridge host");
    }
}

nlohmann::json KillableHost::call(const std::string& name, const std::vector<std::string>& args) {
    send(name, args);
    const nlohmann::json answer = nlohmann::json::parse(readLine(std::chrono::seconds(60)));
    if (answer.at("id") != awaited_) throw std::runtime_error("answer for another request");
    awaited_ = 0;
    return answer.at("result");
}

nlohmann::json KillableHost::exchange(const std::string& line, std::chrono::milliseconds limit) {
    const std::string data = line + "\n";
    if (::write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        throw std::runtime_error("cannot write to the bridge host");
    }
    return nlohmann::json::parse(readLine(limit), nullptr, false);
}

bool KillableHost::killNow() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // Whatever the host wrote before dying is still in the pipe.
    bool answered = false;
    for (;;) {
        try {
            const auto answer = nlohmann::json::parse(readLine(std::chrono::milliseconds(0)), nullptr, false);
            if (answer.is_object() && answer.value("id", 0) == awaited_) answered = true;
        } catch (const std::runtime_error&) {
            break;
        }
    }
    return answered;
}

}  // namespace mistrova::testing
