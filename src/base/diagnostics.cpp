#include "base/diagnostics.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace mistrova {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

// Threads: any, under sinkMutex().
DiagnosticSink& currentSink() {
    static DiagnosticSink sink = diagToStdout;
    return sink;
}

void writeLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

constexpr char kHexDigits[] = "0123456789abcdef";

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0f];
}

void appendCodePointEscape(std::string& out, char32_t cp) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(cp >> shift) & 0x0f];
}

// Characters that make a terminal or a reader do something instead of
// showing a glyph: the C1 controls (an 8-bit terminal takes U+009B as CSI)
// and the controls that reorder or embed text of the other direction.
bool isHiddenActor(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f) || cp == 0x061c || cp == 0x200e || cp == 0x200f ||
           (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
}

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf) {
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at the start of `rest`
// (overlong forms, surrogates and code points past U+10FFFF are not), or 0,
// and the code point it encodes.
std::size_t sequenceAt(std::string_view rest, char32_t& cp) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        cp = lead & 0x0f;
        if (lead == 0xe0) low = 0xa0;   // overlong
        if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xf0) low = 0x90;   // overlong
        if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
    } else {
        return 0;
    }
    if (rest.size() < length || !isContinuation(at(1), low, high)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) return 0;
    }
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (at(i) & 0x3f);
    return length;
}

void appendAscii(std::string& out, unsigned char c) {
    switch (c) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (c < 0x20 || c == 0x7f) {
        appendByteEscape(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

std::string escapeDiagnosticLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            appendAscii(out, byte);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = sequenceAt(line.substr(i), cp);
        if (length == 0) {
            appendByteEscape(out, byte);  // then go on with the next byte
            ++i;
        } else if (isHiddenActor(cp)) {
            appendCodePointEscape(out, cp);
            i += length;
        } else {
            out.append(line.substr(i, length));
            i += length;
        }
    }
    return out;
}

void diagToStdout(std::string_view line) { writeLine(stdout, line); }
void diagToStderr(std::string_view line) { writeLine(stderr, line); }

void diag(std::string_view line) {
    const std::string shown = escapeDiagnosticLine(line);
    std::lock_guard lock(sinkMutex());
    if (currentSink()) currentSink()(shown);
}

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    std::lock_guard lock(sinkMutex());
    DiagnosticSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace mistrova
