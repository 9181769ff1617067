// Contract calls through the bridge host, with a proxy in front of a real
// development node that changes one answer: what the wallet signs, shows and
// stores when a token's answers are false or damaged, and how strictly it
// reads the address texts of reads and registrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>
#include <optional>

#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/host_answers.h"
#include "support/lying_proxy.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "password1";
constexpr const char* kDecimalsSelector = "0x313ce567";
constexpr const char* kNameSelector = "0x06fdde03";
// The token's supply: 10^30 base units, 10^24 tokens at its 6 decimals.
constexpr const char* kSupply = "1000000000000000000000000000000";

std::string readSource(const std::string& name) {
    std::ifstream in(std::string(MISTROVA_FIXTURES_DIR) + "/contracts/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Encodings made by a standard Ethereum library (the test peers), one list
// entry per case: {"abi", "selector", "data"}.
json encodedCalls(const json& cases) { return runPeerScriptCached("abi-encode.mjs", cases); }

// The ABI encoding of one returned string: the call data of f(string)
// without its selector.
std::string returnedString(const std::string& text) {
    const json encoded = encodedCalls(json::array({{{"signature", "f(string)"}, {"args", {text}}}}));
    return "0x" + encoded[0]["data"].get<std::string>().substr(10);
}

const json& compiledToken() {
    static const json compiled =
        runPeerScriptCached("compile-solidity.mjs", {{"TestToken.sol", readSource("TestToken.sol")}})["TestToken"];
    return compiled;
}

// A rewrite that answers every eth_call of the selector with the given
// response members ("result" or "error") and leaves every other answer true.
LyingProxy::Rewrite answerCallsOf(const std::string& selector, json response) {
    return [selector, response](const std::string& method, const json& params, json& answer) {
        if (method != "eth_call" || !params[0].value("input", "").starts_with(selector)) return;
        answer.erase("result");
        answer.erase("error");
        answer.update(response);
    };
}

class LyingTokenNode : public ::testing::Test {
protected:
    AnvilNode anvil;
    LyingProxy proxy{anvil.url(), nullptr};
    TempDir home;
    TempDir folder;
    std::unique_ptr<BridgeProcess> host;
    std::string token;  // lowercase, as the node reports it

    void SetUp() override {
        token = deployToken();
        ASSERT_FALSE(token.empty());
        std::ofstream(folder.str() + "/TestToken.abi") << compiledToken()["abi"].dump();
        host = std::make_unique<BridgeProcess>(home.str());
        host->callTexts("doConfig", {json({{"ethAddress", proxy.url()}, {"language", "en"},
                                           {"contractDir", folder.str()}}).dump()});
        ASSERT_EQ(answer("doImportAccount", {kPassword, "dev", kDevKey}).code, 0);
    }

    // Deployed straight on the node by its unlocked first account (the dev account).
    std::string deployToken() {
        const json encoded = encodedCalls(json::array({{{"signature", "f(uint256)"}, {"args", {kSupply}}}}));
        const std::string creation =
            "0x" + compiledToken()["bin"].get<std::string>() + encoded[0]["data"].get<std::string>().substr(10);
        const json hash = anvil.rpc("eth_sendTransaction", {{{"from", kDevAddress}, {"input", creation}}});
        const json receipt = anvil.minedReceipt(hash);
        return receipt.is_object() ? receipt["contractAddress"].get<std::string>() : "";
    }


    Envelope answer(const std::string& name, const std::vector<std::string>& args) {
        return envelopeOf(host->callTexts(name, args));
    }
    std::size_t requests(const std::string& method) const { return proxy.asked(method).size(); }
};

// A decimals() answer that is not a count of decimals must not leave an
// amount in base units: "5" would go out as 5 units instead of 5 tokens.
TEST_F(LyingTokenNode, DecimalsThatCannotBeReadRefuseTheSendAndShowNoBalance) {
    struct Case {
        const char* what;
        json response;
    };
    const Case cases[] = {
        {"an error", {{"error", {{"code", 3}, {"message", "execution reverted"}}}}},
        {"no bytes", {{"result", "0x"}}},
        {"half a word", {{"result", "0x0006"}}},
        {"256", {{"result", "0x" + std::string(61, '0') + "100"}}},
        {"2^256 - 1", {{"result", "0x" + std::string(64, 'f')}}},
    };
    const std::string transfer = json({kDevAddress2, "5"}).dump();
    const std::string owner = json({kDevAddress}).dump();
    for (const Case& c : cases) {
        proxy.setRewrite(answerCallsOf(kDecimalsSelector, c.response));
        const Envelope sent = answer("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", transfer, kPassword});
        EXPECT_EQ(sent.code, 25) << c.what << ": " << sent.msg;
        EXPECT_TRUE(sent.msg.starts_with("Failed to call contract:the token's decimals: ")) << c.what << ": " << sent.msg;
        const Envelope approved = answer("doInvokeContract", {kDevAddress, token, "ERC20", "approve", transfer, kPassword});
        EXPECT_EQ(approved.code, 25) << c.what << ": " << approved.msg;

        const Envelope balance = answer("doGetContractBalance", {"ERC20", token, kDevAddress});
        EXPECT_EQ(balance.code, 25) << c.what << ": " << balance.msg;
        EXPECT_EQ(answer("doReadContract", {kDevAddress, token, "ERC20", "balanceOf", owner}).code, 25) << c.what;
        EXPECT_EQ(answer("doReadContract", {kDevAddress, token, "ERC20", "totalSupply", "[]"}).code, 25) << c.what;
        // Reads that are not amounts need no decimals.
        EXPECT_EQ(answer("doReadContract", {kDevAddress, token, "ERC20", "symbol", "[]"}).msg, R"(["TTK"])") << c.what;
    }
    EXPECT_EQ(requests("eth_sendRawTransaction"), 0u);
    EXPECT_EQ(anvil.rpc("eth_getTransactionCount", {kDevAddress, "latest"}), "0x1");  // the deployment only
}

// Any count the token standard allows scales, 0 and counts beyond 19 included.
TEST_F(LyingTokenNode, EveryCountOfDecimalsScales) {
    struct Case {
        unsigned decimals;
        const char* typed;
        const char* baseUnits;  // what the recipient holds afterwards, in total
        const char* shownSupply;
    };
    const Case cases[] = {
        {24, "5", "5000000000000000000000000", "1000000"},
        {0, "7", "5000000000000000000000007", kSupply},
        {6, "0.5", "5000000000000000000500007", "1000000000000000000000000"},
    };
    const std::string recipient = json({kDevAddress2}).dump();
    for (const Case& c : cases) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", c.decimals);
        proxy.setRewrite(answerCallsOf(kDecimalsSelector, {{"result", "0x" + std::string(62, '0') + hex}}));
        const Envelope sent = answer("doInvokeContract", {kDevAddress, token, "ERC20", "transfer",
                                                          json({kDevAddress2, c.typed}).dump(), kPassword});
        ASSERT_EQ(sent.code, 0) << c.decimals << ": " << sent.msg;
        const json receipt = anvil.minedReceipt(sent.msg.substr(sent.msg.rfind(':') + 1));
        ASSERT_TRUE(receipt.is_object()) << c.decimals << ": never mined: " << sent.msg;
        EXPECT_EQ(receipt["status"], "0x1") << c.decimals;
        EXPECT_EQ(answer("doReadContract", {kDevAddress, token, "TestToken.abi", "balanceOf", recipient}).msg,
                  json({c.baseUnits}).dump()) << c.decimals;
        EXPECT_EQ(answer("doReadContract", {kDevAddress, token, "ERC20", "totalSupply", "[]"}).msg,
                  json({c.shownSupply}).dump()) << c.decimals;
    }
    // A fraction finer than the token's base unit is refused, not rounded.
    proxy.setRewrite(answerCallsOf(kDecimalsSelector, {{"result", "0x" + std::string(64, '0')}}));
    EXPECT_EQ(answer("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "1.5"}).dump(),
                                          kPassword}).msg,
              "Failed:bad number");
}

// "balanceOf" of a mistyped owner is an error, not the zero balance of
// another address; a mistyped contract is refused before the node is asked.
TEST_F(LyingTokenNode, ReadsTakeAddressesStrictly) {
    const std::string mixedWrongCase = "0xf39fd6e51aad88F6F4ce6aB8827279cffFb92266";
    const std::vector<std::string> damaged = {"xyz", std::string(kDevAddress) + " ", " " + std::string(kDevAddress),
                                              std::string(kDevAddress).substr(0, 41), std::string(kDevAddress) + "0",
                                              mixedWrongCase, ""};
    const std::size_t calls = requests("eth_call");
    for (const std::string& owner : damaged) {
        const Envelope read = answer("doReadContract", {kDevAddress, token, "ERC20", "balanceOf", json({owner}).dump()});
        EXPECT_EQ(read.code, 24) << '"' << owner << "\": " << read.msg;
        EXPECT_TRUE(read.msg.starts_with("Failed to assemble abi parameters:who: the address")) << read.msg;
        EXPECT_EQ(answer("doGetContractBalance", {"ERC20", token, owner}).code, 24) << '"' << owner << '"';
        const Envelope allowance = answer("doReadContract", {kDevAddress, token, "ERC20", "allowance",
                                                             json({kDevAddress, owner}).dump()});
        EXPECT_EQ(allowance.code, 24) << '"' << owner << '"';
    }
    for (const std::string& contract : {token + " ", token.substr(0, 41), std::string("xyz"), std::string()}) {
        const Envelope read = answer("doReadContract", {kDevAddress, contract, "ERC20", "name", "[]"});
        EXPECT_EQ(read.code, 19) << '"' << contract << "\": " << read.msg;
        EXPECT_TRUE(read.msg.starts_with("Parameter error:the address")) << read.msg;
        EXPECT_EQ(answer("doGetContractBalance", {"ERC20", contract, kDevAddress}).code, 19) << '"' << contract << '"';
    }
    EXPECT_EQ(requests("eth_call"), calls);

    // Every correct spelling still reads.
    std::string upper = token;
    std::transform(upper.begin() + 2, upper.end(), upper.begin() + 2, ::toupper);
    for (const std::string& owner : {std::string(kDevAddress), std::string("f39fd6e51aad88f6f4ce6ab8827279cfffb92266")}) {
        EXPECT_EQ(answer("doReadContract", {kDevAddress, upper, "ERC20", "balanceOf", json({owner}).dump()}).msg,
                  R"(["1000000000000000000000000"])") << owner;
    }
}

TEST_F(LyingTokenNode, RegistrationRefusesAddressesThatDoNotParse) {
    const std::vector<std::string> damaged = {token + " ", " " + token, token.substr(0, 41), "0xabc", "xyz", "",
                                              "0xf39fd6e51aad88F6F4ce6aB8827279cffFb92266"};
    for (const std::string& address : damaged) {
        for (const char* name : {"", "named"}) {
            const json request = {{"type", "ERC20"}, {"address", address}, {"name", name}, {"from", kDevAddress}};
            const Envelope imported = answer("doImportContract", {request.dump()});
            EXPECT_EQ(imported.code, 19) << '"' << address << "\": " << imported.msg;
            EXPECT_TRUE(imported.msg.starts_with("Parameter error:the address")) << imported.msg;
        }
    }
    EXPECT_EQ(host->callTexts("doGetContract", {}).text(), R"({"contracts":null})");
    EXPECT_EQ(requests("eth_call"), 0u);
}

// The stored name is text to show: a string the contract returns is decoded
// whatever the type, and control characters never reach it.
TEST_F(LyingTokenNode, RegistrationStoresReadableNames) {
    struct Case {
        const char* type;
        std::optional<std::string> nameAnswer;  // the node's answer to name(), hex; none: the token's own
        std::string given;
        std::string stored;
    };
    const Case cases[] = {
        {"Other", std::nullopt, "", "Test Token"},
        {"ERC20", std::nullopt, "", "Test Token"},
        {"ERC20", returnedString("\x1b]0;owned\x07" "Evil\x7f\xc2\x85 Token\r\n\x1b[2J"), "", "]0;ownedEvil Token[2J"},
        {"Other", returnedString("Tab\tbed \xe2\x80\x8b\xc2\x9b\xc2\xa0name"), "", "Tabbed \xe2\x80\x8b\xc2\xa0name"},
        {"Other", "0x4d616b6572" + std::string(54, '0'), "", "Maker"},  // a bytes32 name, NUL-padded
        {"Other", std::string("0x41ff42"), "", "A\xef\xbf\xbd" "B"},
        {"ERC721", std::nullopt, "My\tToken\x1b[31m\x7f", "MyToken[31m"},
    };
    for (const Case& c : cases) {
        proxy.setRewrite(c.nameAnswer ? answerCallsOf(kNameSelector, {{"result", *c.nameAnswer}}) : nullptr);
        const json request = {{"type", c.type}, {"address", token}, {"name", c.given}, {"from", kDevAddress}};
        ASSERT_EQ(answer("doImportContract", {request.dump()}).code, 0) << c.stored;
        const json listed = json::parse(host->callTexts("doGetContract", {}).text());
        ASSERT_EQ(listed["contracts"].size(), 1u);
        EXPECT_EQ(listed["contracts"][0]["name"], c.stored) << c.type << " " << c.given;
        EXPECT_EQ(listed["contracts"][0]["address"], token);
    }
}

// Of overloaded functions the first in ABI order with as many inputs as
// there are argument texts is called, by reads and by sends alike.
TEST_F(LyingTokenNode, OverloadsTakeTheFirstWithTheSameInputCount) {
    const json encoded = encodedCalls(json::array({
        {{"signature", "pick(uint256,uint256)"}, {"args", {"7", "8"}}},
        {{"signature", "pick(uint256)"}, {"args", {"7"}}},
        {{"signature", "pick(address)"}, {"args", {kDevAddress2}}},
    }));
    json abi = json::array();
    for (const json& one : encoded) abi.push_back(one["abi"]);
    std::ofstream(folder.str() + "/Pick.abi") << abi.dump();

    struct Case {
        json args;
        std::optional<std::string> input;  // the call made; none: refused before the node
    };
    const Case cases[] = {
        {{"7"}, encoded[1]["data"].get<std::string>()},
        {{"7", "8"}, encoded[0]["data"].get<std::string>()},
        // pick(uint256) comes first: an address text does not make it pick(address).
        {{kDevAddress2}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::size_t calls = requests("eth_call");
        const std::size_t estimates = requests("eth_estimateGas");
        // The token has no such function: the read fails and the send's estimate reverts.
        const Envelope read = answer("doReadContract", {kDevAddress, token, "Pick.abi", "pick", c.args.dump()});
        const Envelope sent = answer("doInvokeContract", {kDevAddress, token, "Pick.abi", "pick", c.args.dump(), kPassword});
        if (!c.input) {
            EXPECT_EQ(read.code, 24) << read.msg;
            EXPECT_EQ(sent.code, 24) << sent.msg;
            EXPECT_EQ(requests("eth_call"), calls);
            EXPECT_EQ(requests("eth_estimateGas"), estimates);
            continue;
        }
        EXPECT_EQ(read.code, 25) << read.msg;
        EXPECT_EQ(sent.code, 22) << sent.msg;
        ASSERT_EQ(requests("eth_call"), calls + 1);
        ASSERT_EQ(requests("eth_estimateGas"), estimates + 1);
        EXPECT_EQ(proxy.asked("eth_call").back()[0]["input"], *c.input) << c.args.dump();
        EXPECT_EQ(proxy.asked("eth_estimateGas").back()[0]["input"], *c.input) << c.args.dump();
    }
    EXPECT_EQ(requests("eth_sendRawTransaction"), 0u);
}

}  // namespace
}  // namespace mistrova::testing
