// Text from outside in the bridge host's diagnostics (its standard error,
// a terminal in `make demo`): a token whose name() holds terminal escapes
// and direction overrides, and a page log holding them, are written escaped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/bridge_process.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

// Retitles the terminal, clears it, sets its clipboard (OSC 52), then turns
// the rest of the line around.
const std::string kHostileName =
    "Safe\x1b]0;pwned\x07\x1b[2J\x1b]52;c;MHhhdHRhY2tlcg==\x07\u202Egnp.exe\u202C Token";
const std::string kEscapedName =
    "Safe\\x1b]0;pwned\\x07\\x1b[2J\\x1b]52;c;MHhhdHRhY2tlcg==\\x07\\u202egnp.exe\\u202c Token";

std::string word(std::size_t value) {
    std::string hex(64, '0');
    for (std::size_t i = 0; value != 0; ++i, value >>= 4) hex[63 - i] = "0123456789abcdef"[value & 0x0f];
    return hex;
}

// The ABI encoding of one string output, as name() answers it.
std::string abiString(const std::string& text) {
    std::string data = "0x" + word(32) + word(text.size());
    std::string bytes;
    for (unsigned char c : text) {
        bytes += "0123456789abcdef"[c >> 4];
        bytes += "0123456789abcdef"[c & 0x0f];
    }
    bytes.append((64 - bytes.size() % 64) % 64, '0');
    return data + bytes;
}

// A node whose every contract answers `name` to eth_call; other methods
// answer an error.
HttpReply nodeAnswer(const std::string& body, const std::string& name) {
    auto one = [&](const json& request) {
        json answer = {{"jsonrpc", "2.0"}, {"id", request.value("id", json())}};
        const std::string method = request.value("method", "");
        if (method == "eth_call") {
            answer["result"] = abiString(name);
        } else if (method == "eth_chainId") {
            answer["result"] = "0x7a69";
        } else {
            answer["error"] = {{"code", -32601}, {"message", "no such method: " + method}};
        }
        return answer;
    };
    const json request = json::parse(body);
    if (!request.is_array()) return HttpReply{200, one(request).dump()};
    json answers = json::array();
    for (const json& item : request) answers.push_back(one(item));
    return HttpReply{200, answers.dump()};
}

// What a terminal would act on: any control byte but the line ends, and the
// C1 and bidirectional controls in UTF-8.
std::string firstRawControl(const std::string& log) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto c = static_cast<unsigned char>(log[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f) return "byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c == 0xc2 && i + 1 < log.size() && static_cast<unsigned char>(log[i + 1]) <= 0x9f) {
            return "a C1 control at " + std::to_string(i);
        }
        for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u200E", "\u200F", "\u2066",
                                 "\u2067", "\u2068", "\u2069", "\u061C"}) {
            if (log.compare(i, std::string(mark).size(), mark) == 0) return "a direction control at " + std::to_string(i);
        }
    }
    return "";
}

TEST(DiagnosticsFromOutside, AContractNameWithTerminalEscapesIsLoggedEscaped) {
    HttpTestServer node([](const std::string& body) { return nodeAnswer(body, kHostileName); });
    TempDir home;
    BridgeProcess host(home.str());
    const json settings = {{"ethAddress", node.url()}, {"language", "en"}};
    ASSERT_EQ(host.callTexts("doConfig", {settings.dump()}).status, 0);
    // No name typed: the registry asks the contract for its own.
    const json request = {{"type", "ERC20"},
                          {"address", "0x5FbDB2315678afecb367f032d93F642f64180aa3"},
                          {"name", ""},
                          {"from", "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266"}};
    EXPECT_EQ(host.callTexts("doImportContract", {request.dump()}).status, 0);
    EXPECT_EQ(host.finish(), 0);

    const std::string log = host.diagnostics();
    EXPECT_EQ(firstRawControl(log), "") << log;
    ASSERT_FALSE(node.requests().empty()) << "the contract was never asked for its name";
    // The name as the node answered it, escaped, in the registry's line.
    const std::size_t line = log.find("get contract name");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find(kEscapedName, line), std::string::npos) << log;
}

TEST(DiagnosticsFromOutside, APageLogWithTerminalEscapesIsOneEscapedLine) {
    TempDir home;
    BridgeProcess host(home.str());
    EXPECT_EQ(host.callTexts("doWebLog", {"page says " + kHostileName + "\nfake: line"}).status, 0);
    EXPECT_EQ(host.finish(), 0);
    const std::string log = host.diagnostics();
    EXPECT_EQ(firstRawControl(log), "") << log;
    EXPECT_NE(log.find("\npage says " + kEscapedName + "\\nfake: line\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace mistrova::testing
