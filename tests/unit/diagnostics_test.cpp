// The one diagnostics sink: every line reaches it with the characters a
// terminal or a reader would act on written as escapes, whatever text from
// outside (a token's name, a node's error, a page's log text) it carries.
#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mistrova {
namespace {

TEST(DiagnosticLine, EscapesWhatATerminalOrAReaderWouldActOn) {
    struct Case {
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text: 0x12ab, 5 ETH", "plain text: 0x12ab, 5 ETH"},
        {"", ""},
        // Set the window title, clear the screen, set the clipboard (OSC 52).
        {"name:\x1b]0;pwned\x07\x1b[2J", "name:\\x1b]0;pwned\\x07\\x1b[2J"},
        {"\x1b]52;c;MHhhdHRhY2tlcg==\x1b\\", "\\x1b]52;c;MHhhdHRhY2tlcg==\\x1b\\"},
        // Lines a text could add, and a tab.
        {"two\nlines\rand\r\nmore\tcolumn", "two\\nlines\\rand\\r\\nmore\\tcolumn"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        // C1 controls as UTF-8: U+009B is CSI on an 8-bit terminal, U+0085 is NEL.
        {"\xc2\x9b" "2J \xc2\x85 \xc2\x80 \xc2\x9f", "\\u009b2J \\u0085 \\u0080 \\u009f"},
        // Every bidirectional control.
        {"Safe\u202Egnp.exe\u202C Token", "Safe\\u202egnp.exe\\u202c Token"},
        {"\u061C\u200E\u200F\u202A\u202B\u202D\u2066\u2067\u2068\u2069",
         "\\u061c\\u200e\\u200f\\u202a\\u202b\\u202d\\u2066\\u2067\\u2068\\u2069"},
        // Their neighbours and other text stay as they are.
        {"\u00A0\u00E9\u200D\u2029\u202F\u2065\u206A \u4E2D\u6587 \U0001F600",
         "\u00A0\u00E9\u200D\u2029\u202F\u2065\u206A \u4E2D\u6587 \U0001F600"},
        {"C:\\path\\x1b", "C:\\path\\x1b"},
        // Bytes that are not UTF-8: each written as its value, the rest kept.
        {"\xff\xfe", "\\xff\\xfe"},
        {"a\x80z", "a\\x80z"},
        {"\xc0\xaf", "\\xc0\\xaf"},                        // overlong '/'
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},               // overlong, three bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},               // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},      // past U+10FFFF
        {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},               // cut short at the end
        {"\xe2\x80" "A", "\\xe2\\x80A"},                   // cut short by the next character
        {"\xc2", "\\xc2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeDiagnosticLine(c.line), c.shown) << c.line;
    }
}

TEST(DiagnosticLine, TheSinkReceivesTheEscapedLine) {
    std::vector<std::string> lines;
    DiagnosticSink previous = setDiagnosticSink([&](std::string_view line) { lines.emplace_back(line); });
    diag("get contract name:\x1b]0;title\x07\u202Eevil");
    diag("second");
    setDiagnosticSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "get contract name:\\x1b]0;title\\x07\\u202eevil");
    EXPECT_EQ(lines[1], "second");
}

}  // namespace
}  // namespace mistrova
