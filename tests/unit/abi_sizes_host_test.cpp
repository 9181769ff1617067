// A contract-folder ABI whose output type is too large to lay out (its head
// size does not fit a size_t), registered like any contract: reading it and
// asking for its balance answer a failure, and the host goes on answering.
// The asset page asks for the balance of every registered contract when it
// opens, so a crash here would end the wallet on every start.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

const std::string kContract = "0x5FbDB2315678afecb367f032d93F642f64180aa3";
constexpr const char* kWide = "uint256[65536][65536][65536][65536][]";

std::string word(const std::string& hexValue) { return std::string(64 - hexValue.size(), '0') + hexValue; }

// A node that answers every eth_call with two words (an offset of 0x20 and
// a length of 1) and a chain id for anything else it is asked.
HttpReply twoWordNode(const std::string& body) {
    const json request = json::parse(body);
    json answer = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
    if (request["method"] == "eth_call") {
        answer["result"] = "0x" + word("20") + word("1");
    } else {
        answer["result"] = "0x1";
    }
    return HttpReply{200, answer.dump()};
}

TEST(AbiSizesThroughTheHost, AnOutputTooLargeToLayOutAnswersAFailure) {
    HttpTestServer node(twoWordNode);
    TempDir home;
    TempDir folder;
    const json output = {{"name", ""}, {"type", kWide}};
    const json abi = json::array({
        {{"type", "function"}, {"name", "balanceOf"}, {"stateMutability", "view"},
         {"inputs", json::array({{{"name", "owner"}, {"type", "address"}}})}, {"outputs", json::array({output})}},
        {{"type", "function"}, {"name", "table"}, {"stateMutability", "view"}, {"inputs", json::array()},
         {"outputs", json::array({output})}},
    });
    std::ofstream(folder.str() + "/Wide.abi") << abi.dump();

    BridgeProcess host(home.str());
    const json settings = {{"ethAddress", node.url()}, {"contractDir", folder.str()}, {"language", "en"}};
    host.callTexts("doConfig", {settings.dump()});
    const json request = {{"type", "Wide.abi"}, {"address", kContract}, {"name", "Wide"}, {"from", kDevAddress}};
    ASSERT_EQ(envelopeOf(host.callTexts("doImportContract", {request.dump()})).code, 0);

    const std::vector<std::pair<std::string, std::vector<std::string>>> calls = {
        {"doReadContract", {kDevAddress, kContract, "Wide.abi", "table", "[]"}},
        {"doReadContract", {kDevAddress, kContract, "Wide.abi", "balanceOf", json({kDevAddress}).dump()}},
        {"doGetContractBalance", {"Wide.abi", kContract, kDevAddress}},
    };
    for (const auto& [name, args] : calls) {
        const Envelope answer = envelopeOf(host.callTexts(name, args));
        EXPECT_EQ(answer.code, 26) << name << ": " << answer.msg;
        EXPECT_NE(answer.msg.find(std::string("type too large: ") + kWide), std::string::npos) << name << ": " << answer.msg;
    }

    // The host lives on: the next line is answered, and the registration is intact.
    const json listed = envelope(host.callTexts("doGetContract", {}));
    ASSERT_TRUE(listed.contains("contracts")) << listed.dump();
    ASSERT_EQ(listed["contracts"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["contracts"][0]["type"], "Wide.abi");
    EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace mistrova::testing
