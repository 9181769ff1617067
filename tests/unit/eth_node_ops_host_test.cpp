// Transfers, balances, fees, lookups and message signatures of the Ethereum
// family, through the bridge host against a real development node.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "password1";

json envelope(const BridgeAnswer& answer) { return json::parse(answer.text()); }

// A fresh home with the light key-file cost, English messages and a node.
class EthHost {
public:
    explicit EthHost(const std::string& nodeUrl) {
        ::setenv("MISTROVA_BRIDGE_LIGHT_KDF", "1", 1);
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"ethAddress", nodeUrl}, {"language", "en"}};
        host->callTexts("doConfig", {settings.dump()});
    }
    BridgeProcess& operator*() { return *host; }
    BridgeProcess* operator->() { return host.get(); }

    TempDir home;
    std::unique_ptr<BridgeProcess> host;
};

class EthNodeOps : public ::testing::Test {
protected:
    AnvilNode anvil;
    EthHost host{anvil.url()};

    void SetUp() override {
        json imported = envelope(host->callTexts("doImportAccount", {kPassword, "dev", kDevKey}));
        ASSERT_EQ(imported["Code"], 0) << imported.dump();
    }
    std::string quantity(const char* method, const json& params = json::array()) {
        return anvil.rpc(method, params).get<std::string>();
    }
    // The node mines right after it accepts; wait until it reports the receipt.
    json minedReceipt(const std::string& hash) {
        json receipt = anvil.rpc("eth_getTransactionReceipt", {hash});
        for (int i = 0; i < 100 && receipt.is_null(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            receipt = anvil.rpc("eth_getTransactionReceipt", {hash});
        }
        return receipt;
    }
    std::string balanceOf(const std::string& address) {
        return envelope(host->callTexts("doGetBalance", {address}))["Msg"];
    }
};

TEST_F(EthNodeOps, SendingOneAndAHalfLandsATypeTwoTransfer) {
    const std::string gasPrice = quantity("eth_gasPrice");
    const std::string tip = quantity("eth_maxPriorityFeePerGas");
    const std::string recipientBefore = quantity("eth_getBalance", {kDevAddress2, "latest"});

    json answer = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "1.5", kPassword}));
    ASSERT_EQ(answer["Code"], 0) << answer.dump();
    const std::string msg = answer["Msg"];
    ASSERT_EQ(msg.rfind("Success:0x", 0), 0u) << msg;
    const std::string hash = msg.substr(8);
    EXPECT_EQ(hash.size(), 66u);

    json tx = anvil.rpc("eth_getTransactionByHash", {hash});
    EXPECT_EQ(tx["type"], "0x2");
    EXPECT_EQ(tx["value"], "0x14d1120d7b160000");  // 1.5 ether in wei
    EXPECT_EQ(tx["gas"], "0x5208");                // 21000
    EXPECT_EQ(tx["maxFeePerGas"], gasPrice);
    EXPECT_EQ(tx["maxPriorityFeePerGas"], tip);
    EXPECT_EQ(tx["to"], "0x70997970c51812dc3a010c7d01b50e0d17dc79c8");

    json receipt = minedReceipt(hash);
    EXPECT_EQ(receipt["status"], "0x1");
    EXPECT_EQ(recipientBefore, "0x21e19e0c9bab2400000");  // 10000 ether
    EXPECT_EQ(balanceOf(kDevAddress2), R"({"Address":")" + std::string(kDevAddress2) + R"(","Balance":"10001.5"})");
}

TEST_F(EthNodeOps, RefusedTransfersSendNothing) {
    const std::string nonceBefore = quantity("eth_getTransactionCount", {kDevAddress, "latest"});
    struct Case { std::string from; const char* value; const char* password; const char* expected; };
    const Case cases[] = {
        {"0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266", "1", kPassword, ""},
        {kDevAddress, "abc", kPassword, R"({"Code":13,"Msg":"Eth to wei failed:bad number"})"},
        {kDevAddress, "1.0000000000000000001", kPassword, R"({"Code":13,"Msg":"Eth to wei failed:bad number"})"},
        {kDevAddress, "-1", kPassword, R"({"Code":13,"Msg":"Eth to wei failed:bad number"})"},
        {kDevAddress, "1e18", kPassword, R"({"Code":13,"Msg":"Eth to wei failed:bad number"})"},
        {kDevAddress, "1", "wrong-password",
         R"({"Code":16,"Msg":"Failed to sign transaction:could not decrypt key with given password"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host->callTexts("doTransfer", {c.from, kDevAddress2, c.value, c.password}).text(), c.expected)
            << c.value;
    }
    EXPECT_EQ(quantity("eth_getTransactionCount", {kDevAddress, "latest"}), nonceBefore);
}

TEST_F(EthNodeOps, TransferWithoutANodeAnswers12) {
    host->callTexts("doConfig", {R"({"ethAddress":""})"});
    EXPECT_EQ(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "1", kPassword}).text(),
              R"({"Code":12,"Msg":"Failed to connect to node"})");
    EXPECT_EQ(host->callTexts("doGetBalance", {kDevAddress}).text(), R"({"Code":12,"Msg":"Failed to connect to node"})");
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "");
    EXPECT_EQ(envelope(host->callTexts("doCheckNode", {}))["Code"], 23);
}

TEST_F(EthNodeOps, BalancesInEther) {
    const std::string fresh = "0x000000000000000000000000000000000000bEEF";
    struct Case { const char* wei; const char* ether; };
    const Case cases[] = {{"0x0", "0"}, {"0x3e8", "0.000000000000001"}, {"0x14d1120d7b160000", "1.5"}};
    for (const Case& c : cases) {
        anvil.rpc("anvil_setBalance", {fresh, c.wei});
        EXPECT_EQ(host->callTexts("doGetBalance", {fresh}).text(),
                  json({{"Code", 0}, {"Msg", R"({"Address":")" + fresh + R"(","Balance":")" + c.ether + R"("})"}}).dump());
    }
}

TEST_F(EthNodeOps, LookupOfMinedPendingAndUnknownTransactions) {
    json sent = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.25", kPassword}));
    std::string hash = sent["Msg"].get<std::string>().substr(8);
    ASSERT_FALSE(minedReceipt(hash).is_null());
    json mined = json::parse(host->callTexts("doQueryTx", {hash}).text());
    EXPECT_EQ(mined["Transaction"]["hash"], hash);
    EXPECT_EQ(mined["Transaction"]["type"], "0x2");
    EXPECT_TRUE(mined["Transaction"]["gasPrice"].is_null());
    EXPECT_EQ(mined["Transaction"]["value"], "0x3782dace9d90000");
    EXPECT_EQ(mined["TransactionReceipt"]["status"], "0x1");
    EXPECT_EQ(mined["TransactionReceipt"]["transactionHash"], hash);

    anvil.rpc("evm_setAutomine", {false});
    json pendingSent = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.5", kPassword}));
    ASSERT_EQ(pendingSent["Code"], 0) << pendingSent.dump();
    std::string pendingHash = pendingSent["Msg"].get<std::string>().substr(8);
    json pending = json::parse(host->callTexts("doQueryTx", {pendingHash}).text());
    EXPECT_EQ(pending["Transaction"]["hash"], pendingHash);
    EXPECT_TRUE(pending["TransactionReceipt"].is_null());

    EXPECT_EQ(host->callTexts("doQueryTx", {"0x" + std::string(64, '1')}).text(), "not found");
}

TEST(EthNodeLimits, FeeOfTwentyOneGwei) {
    HttpTestServer node([](const std::string& body) {
        json request = json::parse(body);
        return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", "0x4e3b29200"}}.dump()};
    });
    EthHost host(node.url());
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "0.000441");
}

TEST(EthNodeLimits, ANodeThatNeverAnswersFailsTheBalanceInFiveSeconds) {
    HttpTestServer node([](const std::string&) { return HttpReply{200, "", true}; });
    EthHost host(node.url());
    auto started = std::chrono::steady_clock::now();
    json answer = envelope(host->callTexts("doGetBalance", {kDevAddress}));
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer["Code"], 17);
    EXPECT_EQ(answer["Msg"].get<std::string>().rfind("Failed to get balance:", 0), 0u) << answer.dump();
    // The five-second limit, not the transport's much longer ceiling.
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_GE(waited, std::chrono::seconds(4));
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "");
}

// ---- message signatures ----

std::string signWithStandardTool(const std::string& key, const std::string& text) {
    std::string command = "node " + peersDir() + "/scripts/sign-text-hash.mjs " + key + " '" + text + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

class EthSignatures : public ::testing::Test {
protected:
    EthHost host{"http://127.0.0.1:1"};  // no node is involved
    void SetUp() override {
        ASSERT_EQ(envelope(host->callTexts("doImportAccount", {kPassword, "dev", kDevKey}))["Code"], 0);
    }
    json sign(const std::string& address, const std::string& text, const std::string& password = kPassword) {
        std::string answer = host->callTexts("doSignature", {json{{"Address", address}, {"Info", text}, {"Ass", password}}.dump()}).text();
        return answer.empty() ? json() : json::parse(answer);
    }
    json verify(const std::string& address, const std::string& text, const std::string& signature) {
        return envelope(host->callTexts("doSignatureVerify", {json{{"Address", address}, {"Info", text}, {"Sign", signature}}.dump()}));
    }
};

TEST_F(EthSignatures, SignThenVerify) {
    for (const std::string text : {"hello wallet", "", "多语言 text\nwith a line end"}) {
        json signed_ = sign(kDevAddress, text);
        ASSERT_EQ(signed_["Code"], 0) << signed_.dump();
        const std::string signature = signed_["Msg"];
        EXPECT_EQ(signature.size(), 130u);
        EXPECT_EQ(signature, signWithStandardTool(kDevKey, text)) << text;
        EXPECT_EQ(verify(kDevAddress, text, signature), json::parse(R"({"Code":0,"Msg":"Success"})"));
        EXPECT_EQ(verify(kDevAddress, text + "!", signature), json::parse(R"({"Code":1,"Msg":"Failed"})"));
        EXPECT_EQ(verify(kDevAddress2, text, signature)["Code"], 1);
    }
}

TEST_F(EthSignatures, AddressesMustBeInChecksumForm) {
    const std::string lower = "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266";
    EXPECT_TRUE(sign(lower, "x").is_null());
    std::string signature = sign(kDevAddress, "x")["Msg"];
    EXPECT_EQ(verify(lower, "x", signature), json::parse(R"({"Code":1,"Msg":"Failed"})"));
}

TEST_F(EthSignatures, BadSignaturesAndArguments) {
    std::string signature = sign(kDevAddress, "x")["Msg"];
    std::string v27 = signature.substr(0, 128) + (signature.substr(128) == "00" ? "1b" : "1c");
    EXPECT_EQ(verify(kDevAddress, "x", v27), json::parse(R"({"Code":1,"Msg":"Failed:invalid signature recovery id"})"));
    EXPECT_EQ(verify(kDevAddress, "x", signature.substr(0, 128)),
              json::parse(R"({"Code":1,"Msg":"Failed:invalid signature length"})"));
    json prefixed = verify(kDevAddress, "x", "0x" + signature);
    EXPECT_EQ(prefixed["Code"], 1);
    EXPECT_GT(prefixed["Msg"].get<std::string>().size(), std::string("Failed:").size());

    EXPECT_EQ(sign(kDevAddress, "x", "wrong"), json::parse(R"({"Code":1,"Msg":"Failed:could not decrypt key with given password"})"));
    for (const char* bad : {"not json", "[]", R"({"Address":5})"}) {
        EXPECT_EQ(envelope(host->callTexts("doSignature", {bad}))["Code"], 19) << bad;
        EXPECT_EQ(envelope(host->callTexts("doSignatureVerify", {bad}))["Code"], 19) << bad;
    }
}

}  // namespace
}  // namespace mistrova::testing
