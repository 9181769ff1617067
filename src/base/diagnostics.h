#pragma once
// One sink for every diagnostic line: standard output in the app, standard
// error in the bridge host, captured in tests.
//
// A line often carries text from outside (a token's name, a node's error, a
// page's log text), and it ends up on a terminal. Before the sink sees it,
// every character a terminal or a reader would act on instead of showing is
// written as an escape, so no line can retitle or clear the terminal, set
// its clipboard, add lines of its own or show its characters reversed:
//   line feed, carriage return, tab      \n \r \t
//   other C0 controls and DEL            \xNN   (\x1b for ESC)
//   C1 controls U+0080..U+009F           \u0080 .. \u009f
//   bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E,
//   U+2066..U+2069)                      \u202e and so on
//   a byte that is not part of UTF-8     \xNN
// A backslash is kept as it is: the escapes tell what was there, they are
// not meant to be read back.
#include <functional>
#include <string>
#include <string_view>

namespace mistrova {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Writes one line (a newline is added) to the current sink, escaped as above.
void diag(std::string_view line);

// The line as diag() hands it to the sink.
[[nodiscard]] std::string escapeDiagnosticLine(std::string_view line);

// Replaces the sink; answers the previous one so a test can restore it.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

// Ready-made sinks.
void diagToStdout(std::string_view line);
void diagToStderr(std::string_view line);

}  // namespace mistrova
