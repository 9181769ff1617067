// The request text the injected page side of the bridge writes, in a page
// whose script has given every object, list and text a toJSON method: the
// wire token never reaches the page, and each request still carries the
// call's arguments exactly, in a text the native side accepts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/bound_functions.h"
#include "shell/bridge_wire.h"
#include "support/node_script.h"

namespace mistrova {
namespace {

using nlohmann::json;

const std::string kToken = "8899aabbccddeeff0011223344556677";

TEST(BridgeRequestText, APageDefinedToJsonNeverSeesTheTokenAndChangesNoRequest) {
    std::vector<std::string> names;
    for (const BoundFunction& f : boundFunctions()) names.emplace_back(f.name);
    const json argLists = json::array({
        json::array({"0"}),
        json::array({"quote \" backslash \\ slash / </script>", "line\nfeed\rtab\t\b\f\x01\x1f\x7f",
                     "\u2028\u2029 \u202Eevil\u202C \u4E2D\u6587 \U0001F600", ""}),
        json::array({nullptr, "after null"}),
        json::array({"{\"Address\":\"0xabc\",\"Ass\":\"pass word\"}"}),
        json::array(),
    });
    const json out = testing::runPeerScript("page-side-prototypes.mjs",
                                            {{"script", bridgeScript(names, kToken)}, {"args", argLists}});

    // The page's toJSON methods were never called: not with the request, not
    // with the argument list, not with a text.
    EXPECT_TRUE(out["handed"].empty()) << out["handed"].dump();
    // Each call went out once, in order, with its arguments as written (the
    // script adds a list of unpaired surrogates, which a UTF-8 input cannot carry).
    ASSERT_EQ(out["requests"].size(), argLists.size() + 1);
    ASSERT_EQ(out["expectedArgs"].size(), out["requests"].size());
    for (std::size_t i = 0; i < out["requests"].size(); ++i) {
        const std::string text = out["requests"][i];
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find("replaced by the page"), std::string::npos);
        const json request = json::parse(text, nullptr, false);
        ASSERT_TRUE(request.is_object());
        EXPECT_EQ(request["id"], i + 1);
        EXPECT_EQ(request["name"], "doGetMsg");
        EXPECT_EQ(request["token"], kToken);
        EXPECT_EQ(request["args"], out["expectedArgs"][i]);
        if (i < argLists.size()) {
            EXPECT_EQ(json::parse(request["args"].get<std::string>()), argLists[i]);
            auto accepted = parsePageRequest(text, kToken);
            ASSERT_TRUE(accepted) << accepted.error().message;
            EXPECT_EQ(accepted->args, request["args"]);
        }
    }
}

}  // namespace
}  // namespace mistrova
