// The wire between the page and the window's native side: the requests it
// accepts, the scripts it writes back, and the page side it injects, tried
// the way a hostile page script would.
#include "shell/bridge_wire.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/bound_functions.h"
#include "support/node_script.h"

namespace mistrova {
namespace {

using nlohmann::json;

const std::string kToken = "00112233445566778899aabbccddeeff";

TEST(BridgeWire, AcceptsOnlyRequestsWithTheTokenAndAnIntegerCallNumber) {
    auto good = parsePageRequest(R"({"id":7,"name":"doGetMsg","args":"[\"0\"]","token":")" + kToken + R"("})", kToken);
    ASSERT_TRUE(good) << good.error().message;
    EXPECT_EQ(good->id, "7");
    EXPECT_EQ(good->name, "doGetMsg");
    EXPECT_EQ(good->args, R"(["0"])");

    struct Case { json request; const char* error; };
    const Case cases[] = {
        {{{"id", 1}, {"name", "doGetMsg"}, {"args", "[]"}}, "page request without the wire token"},
        {{{"id", 1}, {"name", "doGetMsg"}, {"args", "[]"}, {"token", "ffff"}}, "page request without the wire token"},
        {{{"id", 1}, {"name", "doGetMsg"}, {"args", "[]"}, {"token", 5}}, "page request without the wire token"},
        // Whatever stands in the call number is written into a script: only an integer may.
        {{{"id", "1); alert(1"}, {"name", "doGetMsg"}, {"args", "[]"}, {"token", kToken}}, "page request has no call number"},
        {{{"id", 1.5}, {"name", "doGetMsg"}, {"args", "[]"}, {"token", kToken}}, "page request has no call number"},
        {{{"id", json::array({1})}, {"name", "doGetMsg"}, {"args", "[]"}, {"token", kToken}}, "page request has no call number"},
        {{{"name", "doGetMsg"}, {"args", "[]"}, {"token", kToken}}, "page request has no call number"},
        {{{"id", 1}, {"name", 3}, {"args", "[]"}, {"token", kToken}}, "page request has no function name"},
        {{{"id", 1}, {"name", "doGetMsg"}, {"args", json::array()}, {"token", kToken}}, "page request has no argument text"},
        {json::array({1, 2}), "page request is not a JSON object"},
    };
    for (const Case& c : cases) {
        auto refused = parsePageRequest(c.request.dump(), kToken);
        ASSERT_FALSE(refused) << c.request.dump();
        EXPECT_EQ(refused.error().message, c.error) << c.request.dump();
    }
    EXPECT_FALSE(parsePageRequest("not json", kToken));
}

TEST(BridgeWire, SettleScriptCarriesTheAnswerAsJsonAndTheToken) {
    const CallAnswer answer{0, json("</script>\"'\\u2028").dump(), std::nullopt};
    EXPECT_EQ(settleScript("12", answer, kToken),
              "window.__mistrovaSettle(12, 0, " + answer.json + ", \"" + kToken + "\");");
    EXPECT_EQ(settleScript("3", CallAnswer{1, "\"no\"", "no"}, kToken),
              "window.__mistrovaSettle(3, 1, \"no\", \"" + kToken + "\");");
}

TEST(BridgeWire, FreshTokensDiffer) {
    const std::string a = newWireToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, newWireToken());
}

// The injected script in a stand-in page: a page script can neither settle a
// call without the token, nor read requests through a channel it replaced
// or a built-in it patched, nor replace a bound function.
TEST(BridgeWire, APageScriptCannotForgeOrReadCalls) {
    std::vector<std::string> names;
    for (const BoundFunction& f : boundFunctions()) names.emplace_back(f.name);
    ASSERT_EQ(names.size(), 52u);
    const std::string script = bridgeScript(names, kToken);

    json out = testing::runPeerScript("page-side-bridge.mjs", {{"script", script}, {"token", kToken}});
    EXPECT_EQ(out["afterForgery"], "pending");
    EXPECT_EQ(out["afterRealSettle"], "resolved:real answer");
    EXPECT_TRUE(out["stolen"].empty()) << out.dump();
    EXPECT_EQ(out["leaked"], 0);
    EXPECT_TRUE(out["boundStillNative"]);
    ASSERT_EQ(out["requests"].size(), 1u);
    const json& request = out["requests"][0];
    EXPECT_EQ(request["name"], "doGetMsg");
    EXPECT_EQ(request["args"], R"(["0"])");
    EXPECT_EQ(request["token"], kToken);
    // The request the page side writes is one the native side accepts.
    EXPECT_TRUE(parsePageRequest(request.dump(), kToken));
}

}  // namespace
}  // namespace mistrova
