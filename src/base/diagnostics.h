#pragma once
// One sink for every diagnostic line: standard output in the app, standard
// error in the bridge host, captured in tests.
#include <functional>
#include <string_view>

namespace mistrova {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Writes one line (a newline is added) to the current sink.
void diag(std::string_view line);

// Replaces the sink; answers the previous one so a test can restore it.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// Ready-made sinks.
void diagToStdout(std::string_view line);
void diagToStderr(std::string_view line);

}  // namespace mistrova
