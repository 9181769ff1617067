#include "base/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace mistrova {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

DiagnosticSink& currentSink() {
    static DiagnosticSink sink = diagToStdout;
    return sink;
}

void writeLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void diagToStdout(std::string_view line) { writeLine(stdout, line); }
void diagToStderr(std::string_view line) { writeLine(stderr, line); }

void diag(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) currentSink()(line);
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    std::lock_guard lock(sinkMutex());
    DiagnosticSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace mistrova
