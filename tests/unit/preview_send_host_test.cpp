// The confirmation of a send through the bridge host, on a real development
// node: what doPreviewSend shows is what doSendPreviewed signs (every field
// of the landed transaction is compared with the preview), an id sends at
// most once and only while fresh, a preview refuses what the send refuses
// with the same answer, and a node that changes its fee quote or refuses
// batches changes nothing of that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ethchain/tx/u256.h"
#include "rpc/json_rpc_client.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/lying_proxy.h"
#include "support/node_script.h"
#include "support/preview_age.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;
using ethchain::tx::U256;

constexpr const char* kPassword = "password1";
// An address nothing on a fresh development node has touched (digits only:
// no checksum letters).
constexpr const char* kUnused = "0x1111111111111111111111111111111111111111";
const std::string k2Pow255 = "57896044618658097711785492504343953926634992332820282019728792003956564819968";
const std::string k2Pow255Less1 = "57896044618658097711785492504343953926634992332820282019728792003956564819967";

std::string readSource(const std::string& name) {
    std::ifstream in(std::string(MISTROVA_FIXTURES_DIR) + "/contracts/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compiled once per build (the same input as the contract tests: one cache entry).
const json& compiled() {
    static const json out = runPeerScriptCached(
        "compile-solidity.mjs", {{"TestToken.sol", readSource("TestToken.sol")}, {"TestNft.sol", readSource("TestNft.sol")}});
    return out;
}

std::string constructorAbi() {
    json items = json::array();
    for (const json& item : compiled()["TestToken"]["abi"]) {
        if (item["type"] == "constructor") items.push_back(item);
    }
    return items.dump();
}

// A node's 0x quantity as a decimal text.
std::string decimal(const json& quantity) { return U256(quantity.get<std::string>()).str(); }

// Wei as ether text: the point 18 places from the right, trailing zeros of
// the fraction dropped.
std::string etherText(const U256& wei) {
    std::string digits = wei.str();
    if (digits.size() <= 18) digits.insert(0, 19 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - 18);
    std::string fraction = digits.substr(digits.size() - 18);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? whole : whole + "." + fraction;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A fresh home on the node at nodeUrl (anvil itself unless a test puts a
// proxy in front), English texts, the dev account and a contract folder
// holding the 6-decimal test token.
class Previews : public ::testing::Test {
protected:
    AnvilNode anvil;
    TempDir home;
    TempDir folder;
    std::unique_ptr<BridgeProcess> host;

    void SetUp() override { start(anvil.url()); }

    void start(const std::string& nodeUrl) {
        for (const char* name : {"TestToken"}) {
            std::ofstream(folder.str() + "/" + name + ".abi") << compiled()[name]["abi"].dump();
            std::ofstream(folder.str() + "/" + name + ".bin") << compiled()[name]["bin"].get<std::string>();
        }
        host = std::make_unique<BridgeProcess>(home.str());
        host->callTexts("doConfig", {json{{"ethAddress", nodeUrl}, {"language", "en"}, {"contractDir", folder.str()}}.dump()});
        ASSERT_EQ(call("doImportAccount", {kPassword, "dev", kDevKey})["Code"], 0);
        // A known payee: the warnings of a new recipient are another test's.
        ASSERT_EQ(call("doSaveContact", {kDevAddress2, "dev 2"})["Code"], 0);
    }

    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json preview(const std::string& name, const json& args) { return call("doPreviewSend", {name, args.dump()}); }
    // The record of a preview that must succeed.
    json record(const std::string& name, const json& args) { return previewRecord(*host, name, args); }
    json sendPreviewed(const json& rec, const std::string& pass = kPassword) {
        return call("doSendPreviewed", {rec["id"].get<std::string>(), pass});
    }
    std::string nonce() { return anvil.rpc("eth_getTransactionCount", {kDevAddress, "latest"}); }

    std::string deployToken() {
        const json sent = call("doDeployContract", {kDevAddress, "TestToken.bin", kPassword, constructorAbi(), R"(["1000000000"])"});
        EXPECT_EQ(sent["Code"], 0) << sent.dump();
        const json receipt = anvil.minedReceipt(sent["Msg"]);
        return receipt["contractAddress"];
    }

    // The transaction the node holds under hash carries every field of the preview.
    void expectLandedAsPreviewed(const std::string& hash, const json& rec) {
        const json tx = anvil.rpc("eth_getTransactionByHash", {hash});
        ASSERT_TRUE(tx.is_object()) << hash;
        EXPECT_EQ(lower(tx["from"]), lower(rec["from"]));
        EXPECT_EQ(tx["to"].is_null() ? json() : json(lower(tx["to"])),
                  rec["to"].is_null() ? json() : json(lower(rec["to"])));
        EXPECT_EQ(decimal(tx["value"]), rec["value"]);
        EXPECT_EQ(tx["input"], rec["data"]);
        EXPECT_EQ(decimal(tx["nonce"]), rec["nonce"]);
        EXPECT_EQ(decimal(tx["gas"]), rec["gas"]);
        EXPECT_EQ(decimal(tx["maxFeePerGas"]), rec["maxFeePerGas"]);
        EXPECT_EQ(decimal(tx["maxPriorityFeePerGas"]), rec["maxPriorityFeePerGas"]);
        EXPECT_EQ(decimal(tx["chainId"]), rec["chainId"]);
        EXPECT_EQ(tx["type"], "0x2");
        const json receipt = anvil.minedReceipt(hash);
        ASSERT_TRUE(receipt.is_object());
    }
};

// The fee rule of a preview, worked out from the node's own answers.
void expectPreviewFees(AnvilNode& anvil, const json& rec) {
    const json block = anvil.rpc("eth_getBlockByNumber", {"latest", false});
    const U256 tip(anvil.rpc("eth_maxPriorityFeePerGas").get<std::string>());
    const U256 base(block["baseFeePerGas"].get<std::string>());
    EXPECT_EQ(rec["maxPriorityFeePerGas"], tip.str());
    EXPECT_EQ(rec["maxFeePerGas"], U256(base * 2 + tip).str());
}

TEST_F(Previews, ATransferLandsExactlyAsPreviewedAndItsIdSendsOnce) {
    const std::string before = nonce();
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1.5"});
    EXPECT_EQ(rec["network"], "Ethereum");
    EXPECT_EQ(rec["chainId"], "31337");
    EXPECT_EQ(rec["from"], kDevAddress);
    EXPECT_EQ(rec["to"], kDevAddress2);
    EXPECT_EQ(rec["value"], "1500000000000000000");
    EXPECT_EQ(rec["data"], "0x");
    EXPECT_EQ(rec["gas"], "21000");
    EXPECT_EQ(rec["nonce"], decimal(before));
    EXPECT_TRUE(rec["call"].is_null());
    EXPECT_TRUE(rec["token"].is_null());
    EXPECT_EQ(rec["warnings"], json::array());
    EXPECT_EQ(rec["simulation"]["ok"], true);
    expectPreviewFees(anvil, rec);
    EXPECT_EQ(rec["maxFee"], etherText(U256(rec["maxFeePerGas"].get<std::string>()) * 21000));
    EXPECT_EQ(nonce(), before) << "a preview sends nothing";

    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    const std::string msg = sent["Msg"];
    ASSERT_EQ(msg.rfind("Success:0x", 0), 0u) << msg;
    expectLandedAsPreviewed(msg.substr(8), rec);

    const json again = sendPreviewed(rec);
    EXPECT_EQ(again, json({{"Code", 46}, {"Msg", "The previewed transaction cannot be sent; preview it again:already sent"}}));
    EXPECT_EQ(decimal(nonce()), std::to_string(std::stoull(decimal(before)) + 1)) << "sent once";
}

TEST_F(Previews, AnInvocationAndADeploymentLandExactlyAsPreviewed) {
    const json deployRec = record("doDeployContract", {kDevAddress, "TestToken.bin", constructorAbi(), R"(["1000000000"])"});
    EXPECT_TRUE(deployRec["to"].is_null());
    EXPECT_EQ(deployRec["value"], "0");
    EXPECT_TRUE(deployRec["call"].is_null());
    EXPECT_EQ(deployRec["simulation"]["ok"], true);
    EXPECT_EQ(deployRec["warnings"], json::array());
    const std::string bin = compiled()["TestToken"]["bin"];
    EXPECT_EQ(deployRec["data"].get<std::string>().substr(0, bin.size() + 2), "0x" + bin);
    const json deployed = sendPreviewed(deployRec);
    ASSERT_EQ(deployed["Code"], 0) << deployed.dump();
    expectLandedAsPreviewed(deployed["Msg"], deployRec);
    const std::string token = anvil.minedReceipt(deployed["Msg"])["contractAddress"];

    // The token's own ABI file: the amount is in base units as typed.
    const json callRec = record("doInvokeContract", {kDevAddress, token, "TestToken.abi", "transfer",
                                                     json({kDevAddress2, "1234"}).dump()});
    EXPECT_EQ(lower(callRec["to"]), lower(token));
    EXPECT_EQ(callRec["call"], json({{"function", "transfer(address,uint256)"}, {"args", {kDevAddress2, "1234"}}}));
    EXPECT_EQ(callRec["token"], json({{"address", callRec["to"]}, {"symbol", "TTK"}, {"decimals", "6"}, {"amount", "0.001234"}}));
    expectPreviewFees(anvil, callRec);
    const json invoked = sendPreviewed(callRec);
    ASSERT_EQ(invoked["Code"], 0) << invoked.dump();
    expectLandedAsPreviewed(invoked["Msg"], callRec);
    const json balance = anvil.rpc("eth_call", {{{"to", token}, {"input", "0x70a08231000000000000000000000000" + lower(kDevAddress2).substr(2)}}, "latest"});
    EXPECT_EQ(decimal(balance), "1234");
}

TEST_F(Previews, ATokenTransferOfTwoAndAHalfOnASixDecimalTokenShowsBaseUnitsAndDecimals) {
    const std::string token = deployToken();
    const json rec = record("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "2.5"}).dump()});
    EXPECT_EQ(rec["call"], json({{"function", "transfer(address,uint256)"}, {"args", {kDevAddress2, "2500000"}}}));
    ASSERT_TRUE(rec["token"].is_object()) << rec.dump();
    EXPECT_EQ(rec["token"]["decimals"], "6");
    EXPECT_EQ(rec["token"]["amount"], "2.5");
    EXPECT_EQ(rec["token"]["symbol"], "TTK");
    EXPECT_EQ(lower(rec["token"]["address"]), lower(token));
    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    expectLandedAsPreviewed(sent["Msg"], rec);
}

TEST_F(Previews, AWrongPasswordSendsNothingAndTheIdStillServes) {
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const std::string before = nonce();
    EXPECT_EQ(sendPreviewed(rec, "wrong password"),
              json({{"Code", 16}, {"Msg", "Failed to sign transaction:could not decrypt key with given password"}}));
    EXPECT_EQ(nonce(), before);
    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    expectLandedAsPreviewed(sent["Msg"].get<std::string>().substr(8), rec);
}

TEST_F(Previews, UnknownAndForeignIdsSendNothing) {
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const std::string id = rec["id"];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(record("doTransfer", {kDevAddress, kDevAddress2, "1"})["id"], id);
    const std::string before = nonce();
    for (const std::string& other : {std::string(), id.substr(1), id + "0", std::string(32, '0')}) {
        EXPECT_EQ(call("doSendPreviewed", {other, kPassword}),
                  json({{"Code", 46}, {"Msg", "The previewed transaction cannot be sent; preview it again:unknown preview"}}))
            << other;
    }
    // A preview belongs to its network: after a switch it is not sent to another chain's node.
    ASSERT_EQ(call("doChangeNet", {"Polygon"})["Code"], 0);
    EXPECT_EQ(call("doSendPreviewed", {id, kPassword})["Code"], 46);
    EXPECT_EQ(nonce(), before);
}

class AgedPreviews : public Previews {
protected:
    PreviewAge previewAge;
    void age(int seconds) { previewAge.set(seconds); }
    void SetUp() override {
        previewAge.startHost([this] { Previews::SetUp(); });
    }
};

TEST_F(AgedPreviews, APreviewOlderThanTwoMinutesSendsNothing) {
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const std::string before = nonce();
    // Still fresh, with a minute to spare for a slow machine between the
    // preview and this look: the password is what fails.
    age(60);
    EXPECT_EQ(sendPreviewed(rec, "wrong password")["Code"], 16);
    age(121);
    EXPECT_EQ(sendPreviewed(rec), json({{"Code", 46},
                                        {"Msg", "The previewed transaction cannot be sent; preview it again:expired: older than 120 s"}}));
    EXPECT_EQ(nonce(), before);
    age(0);
    EXPECT_EQ(sendPreviewed(rec)["Code"], 46) << "an expired preview is gone for good";
    EXPECT_EQ(nonce(), before);
}

// Two previews of one account made before either is sent share a nonce:
// once one is sent, the other would replace it, so it is refused.
TEST_F(Previews, APreviewWhoseNonceWasSentSinceIsRefused) {
    const json first = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const json second = record("doTransfer", {kDevAddress, kDevAddress2, "2"});
    ASSERT_EQ(first["nonce"], second["nonce"]);
    ASSERT_EQ(sendPreviewed(first)["Code"], 0);
    const std::string after = nonce();
    EXPECT_EQ(sendPreviewed(second),
              json({{"Code", 46},
                    {"Msg", "The previewed transaction cannot be sent; preview it again:the account has sent nonce " +
                                first["nonce"].get<std::string>() + " since"}}));
    EXPECT_EQ(nonce(), after);
    // A new preview takes the next nonce.
    EXPECT_EQ(record("doTransfer", {kDevAddress, kDevAddress2, "2"})["nonce"], decimal(after));
}

// An id belongs to the chain it was previewed on: Solana does not know the
// Ethereum family's ids.
TEST_F(Previews, SolanaDoesNotSendAnEthereumPreview) {
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const std::string before = nonce();
    ASSERT_EQ(call("doChangeNet", {"Solana"})["Code"], 0);
    EXPECT_EQ(sendPreviewed(rec),
              json({{"Code", 46}, {"Msg", "The previewed transaction cannot be sent; preview it again:unknown preview"}}));
    EXPECT_EQ(preview("doTransfer", {"x", "y"})["Code"], 19);
    EXPECT_EQ(nonce(), before);
}

// Each warning appears when its case holds, and not otherwise.
TEST_F(Previews, EachWarningWhenItsCaseHolds) {
    const std::string token = deployToken();
    struct Case {
        std::string label;
        std::string name;
        json args;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"a funded account", "doTransfer", {kDevAddress, kDevAddress2, "1"}, {}},
        {"oneself", "doTransfer", {kDevAddress, kDevAddress, "1"}, {"self-recipient"}},
        {"a contract without a receive function", "doTransfer", {kDevAddress, token, "1"}, {"contract-recipient", "reverts", "new-recipient"}},
        {"more than the balance", "doTransfer", {kDevAddress, kDevAddress2, "10000"}, {"over-balance", "reverts"}},
        {"all but the fee", "doTransfer", {kDevAddress, kDevAddress2, "9999"}, {}},
        {"an unused address", "doTransfer", {kDevAddress, kUnused, "1"}, {"empty-recipient", "new-recipient"}},
        {"tokens to an unused address", "doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kUnused, "1"}).dump()}, {"empty-recipient", "new-recipient"}},
        {"tokens to oneself", "doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress, "1"}).dump()}, {"self-recipient"}},
        {"approval of 2^255", "doInvokeContract", {kDevAddress, token, "TestToken.abi", "approve", json({kDevAddress2, k2Pow255}).dump()}, {"unlimited-approval"}},
        {"approval of 2^255 - 1", "doInvokeContract", {kDevAddress, token, "TestToken.abi", "approve", json({kDevAddress2, k2Pow255Less1}).dump()}, {}},
        {"a deployment", "doDeployContract", {kDevAddress, "TestToken.bin", constructorAbi(), R"(["1"])"}, {}},
    };
    const std::map<std::string, std::string> texts = {
        {"contract-recipient", "The recipient is a contract: coins sent to it may not be recoverable"},
        {"self-recipient", "The recipient is the sending account itself"},
        {"over-balance", "The amount plus the maximum fee exceeds the account's balance"},
        {"unlimited-approval", "This approval lets the spender take all of your tokens"},
        {"reverts", "The node's simulation of this transaction fails"},
        {"empty-recipient", "The recipient has never been used on this chain (no balance, no transactions, no code): check the address"},
        {"new-recipient", "This wallet has never paid this recipient on this network and it is not a contact: check the address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const json rec = record(c.name, c.args);
        std::vector<std::string> codes;
        for (const json& warning : rec["warnings"]) {
            codes.push_back(warning["code"]);
            EXPECT_EQ(warning["text"], texts.at(warning["code"]));
        }
        EXPECT_EQ(codes, c.codes) << rec.dump();
        const bool reverts = std::find(c.codes.begin(), c.codes.end(), "reverts") != c.codes.end();
        EXPECT_EQ(rec["simulation"]["ok"], !reverts) << rec["simulation"].dump();
    }
    // The texts follow the language.
    host->callTexts("doConfig", {json{{"language", "zh-TW"}}.dump()});
    const json rec = record("doTransfer", {kDevAddress, kDevAddress, "1"});
    EXPECT_EQ(rec["warnings"], json::array({{{"code", "self-recipient"}, {"text", "收款地址就是發送帳戶本身"}}}));
}

// Whatever the send refuses, the preview refuses with the same answer, and
// what the send takes the preview takes with the same value.
TEST_F(Previews, RefusalsAreTheSendsOwn) {
    const std::string token = deployToken();
    const std::string shortAddress = std::string(kDevAddress2).substr(0, 41);
    struct Case {
        std::string name;
        std::vector<std::string> args;  // without the password
        std::size_t passAt;
    };
    const Case cases[] = {
        {"doTransfer", {kDevAddress, kDevAddress2, "01"}, 3},
        {"doTransfer", {kDevAddress, kDevAddress2, "1."}, 3},
        {"doTransfer", {kDevAddress, kDevAddress2, "abc"}, 3},
        {"doTransfer", {kDevAddress, kDevAddress2, ""}, 3},
        {"doTransfer", {kDevAddress, kDevAddress2, "0.0000000000000000001"}, 3},
        {"doTransfer", {kDevAddress, shortAddress, "1"}, 3},
        {"doTransfer", {kDevAddress, "", "1"}, 3},
        {"doTransfer", {lower(kDevAddress), kDevAddress2, "1"}, 3},
        {"doTransfer", {"", kDevAddress2, "1"}, 3},
        {"doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "abc"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({shortAddress, "1"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, token, "ERC20", "nosuch", "[]"}, 5},
        {"doInvokeContract", {kDevAddress, token.substr(0, 41), "ERC20", "transfer", json({kDevAddress2, "1"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, "", "ERC20", "transfer", json({kDevAddress2, "1"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, token, "Missing.abi", "transfer", json({kDevAddress2, "1"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress2, token, "ERC20", "transfer", json({kDevAddress2, "1"}).dump()}, 5},
        {"doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "1000000"}).dump()}, 5},
        {"doDeployContract", {kDevAddress, "Missing.bin", "", ""}, 2},
        {"doDeployContract", {kDevAddress, "", "", ""}, 2},
        {"doDeployContract", {kDevAddress, "TestToken.bin", constructorAbi(), "[]"}, 2},
        {"doDeployContract", {kDevAddress, "TestToken.bin", constructorAbi(), R"(["1.5"])"}, 2},
        {"doDeployContract", {kDevAddress, "../TestToken.bin", "", ""}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + json(c.args).dump());
        const json previewed = envelope(host->callTexts("doPreviewSend", {c.name, json(c.args).dump()}));
        std::vector<std::string> withPassword = c.args;
        withPassword.insert(withPassword.begin() + static_cast<std::ptrdiff_t>(c.passAt), kPassword);
        const std::string before = nonce();
        const BridgeAnswer sent = host->callTexts(c.name, withPassword);
        const json sentJson = envelope(sent);
        if (sentJson.is_object() && sentJson["Code"] == 0) {
            // Taken by both: the same transaction content.
            ASSERT_EQ(previewed["Code"], 0) << previewed.dump();
            const json rec = json::parse(previewed["Msg"].get<std::string>());
            std::string hash = sentJson["Msg"];
            if (hash.starts_with("Success:")) hash = hash.substr(8);
            const json tx = anvil.rpc("eth_getTransactionByHash", {hash});
            EXPECT_EQ(decimal(tx["value"]), rec["value"]);
            EXPECT_EQ(tx["input"], rec["data"]);
            anvil.minedReceipt(hash);
            continue;
        }
        EXPECT_EQ(host->callTexts("doPreviewSend", {c.name, json(c.args).dump()}).text(), sent.text());
        EXPECT_EQ(nonce(), before);
    }
    // A list of the wrong length, or not a list of texts, is a parameter error.
    for (const std::string& args : {json({kDevAddress, kDevAddress2}).dump(), json({kDevAddress, kDevAddress2, "1", "x"}).dump(),
                                    std::string("{}"), std::string("[1,2,3]"), std::string("not json")}) {
        EXPECT_EQ(call("doPreviewSend", {"doTransfer", args})["Code"], 19) << args;
    }
    EXPECT_EQ(call("doPreviewSend", {"doGetBalance", json({kDevAddress}).dump()})["Code"], 19);
}

// A node that quotes higher fees once the preview is made changes nothing
// that is signed: the send asks the node for no fee at all.
TEST_F(Previews, AFeeQuoteRaisedAfterThePreviewIsNotSigned) {
    LyingProxy proxy(anvil.url(), nullptr);
    host->callTexts("doConfig", {json{{"ethAddress", proxy.url()}}.dump()});
    const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    const std::size_t feeAsks = proxy.asked("eth_maxPriorityFeePerGas").size() + proxy.asked("eth_gasPrice").size() +
                                proxy.asked("eth_getBlockByNumber").size();
    EXPECT_EQ(feeAsks, 3u) << "asked once, in the batch";
    const json raised = "0x" + std::string(15, 'f');
    proxy.setRewrite([&](const std::string& method, const json&, json& answer) {
        if (method == "eth_gasPrice" || method == "eth_maxPriorityFeePerGas") answer["result"] = raised;
        if (method == "eth_getBlockByNumber" && answer["result"].is_object()) answer["result"]["baseFeePerGas"] = raised;
    });
    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    expectLandedAsPreviewed(sent["Msg"].get<std::string>().substr(8), rec);
    // And a preview made now shows the raised quote.
    const json later = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    EXPECT_EQ(later["maxPriorityFeePerGas"], U256(raised.get<std::string>()).str());
}

// A node that answers a batch with an error object is asked one by one,
// and the preview is the same.
TEST_F(Previews, ANodeThatRefusesBatchesStillPreviews) {
    std::atomic<int> batches{0};
    HttpTestServer node([&](const std::string& body) {
        const json request = json::parse(body);
        if (request.is_array()) {
            ++batches;
            return HttpReply{200, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"batches are not supported"}})"};
        }
        json answer = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
        auto client = JsonRpcClient::make(anvil.url());
        if (auto result = (*client)->call(request["method"], request["params"], std::chrono::seconds(30))) {
            answer["result"] = *result;
        } else {
            answer["error"] = {{"code", -32000}, {"message", result.error().message}};
        }
        return HttpReply{200, answer.dump()};
    });
    host->callTexts("doConfig", {json{{"ethAddress", node.url()}}.dump()});
    const json rec = record("doTransfer", {kDevAddress, kUnused, "1"});
    EXPECT_EQ(batches.load(), 1);
    EXPECT_EQ(rec["chainId"], "31337");
    EXPECT_EQ(rec["nonce"], decimal(nonce()));
    expectPreviewFees(anvil, rec);
    EXPECT_EQ(rec["simulation"]["ok"], true);
    EXPECT_EQ(rec["warnings"], json::array({{{"code", "empty-recipient"}, {"text", "The recipient has never been used on this chain (no balance, no transactions, no code): check the address"}},
                                            {{"code", "new-recipient"}, {"text", "This wallet has never paid this recipient on this network and it is not a contact: check the address"}}}));
    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    expectLandedAsPreviewed(sent["Msg"].get<std::string>().substr(8), rec);
}

// What the node says of the simulation and of its fees, rewritten by a
// proxy in front of the development node: a node without eth_call still
// previews (ok null), a revert shows its decoded reason, a chain without
// base fees is charged its gas price with the tip no higher than that.
TEST_F(Previews, SimulationAndFeesAsTheNodeAnswers) {
    LyingProxy proxy(anvil.url(), nullptr);
    host->callTexts("doConfig", {json{{"ethAddress", proxy.url()}}.dump()});
    // Error(string) "balance too low", as a contract's revert carries it.
    const std::string reason =
        "0x08c379a0"
        "0000000000000000000000000000000000000000000000000000000000000020"
        "000000000000000000000000000000000000000000000000000000000000000f"
        "62616c616e636520746f6f206c6f770000000000000000000000000000000000";
    const std::string panic = "0x4e487b71" + std::string(62, '0') + "11";  // Panic(0x11): an overflow
    struct Case {
        std::string label;
        LyingProxy::Rewrite rewrite;
        json ok;
        std::string detail;  // empty: not checked
    };
    auto failing = [](json error) {
        return [error](const std::string& method, const json&, json& answer) {
            if (method != "eth_call") return;
            answer.erase("result");
            answer["error"] = error;
        };
    };
    const Case cases[] = {
        {"no eth_call", failing({{"code", -32601}, {"message", "the method eth_call does not exist/is not available"}}),
         nullptr, "the node cannot simulate: the method eth_call does not exist/is not available"},
        {"a revert with a reason", failing({{"code", 3}, {"message", "execution reverted"}, {"data", reason}}), false,
         "execution reverted: balance too low"},
        {"a panic", failing({{"code", 3}, {"message", "execution reverted"}, {"data", panic}}), false,
         "execution reverted: panic 0x11"},
        {"a failure without data", failing({{"code", -32000}, {"message", "out of gas"}}), false, "out of gas"},
        {"a plain success", nullptr, true, "0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        proxy.setRewrite(c.rewrite);
        const json rec = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
        EXPECT_EQ(rec["simulation"], json({{"ok", c.ok}, {"detail", c.detail}}));
        const bool warned = rec["warnings"].dump().find("\"reverts\"") != std::string::npos;
        EXPECT_EQ(warned, c.ok == false) << rec["warnings"].dump();
    }

    // A chain whose blocks carry no base fee: the gas price, the tip cut to it.
    proxy.setRewrite([](const std::string& method, const json&, json& answer) {
        if (method == "eth_getBlockByNumber") answer["result"].erase("baseFeePerGas");
        if (method == "eth_gasPrice") answer["result"] = "0x77359400";               // 2 gwei
        if (method == "eth_maxPriorityFeePerGas") answer["result"] = "0xb2d05e00";  // 3 gwei
    });
    const json legacy = record("doTransfer", {kDevAddress, kDevAddress2, "1"});
    EXPECT_EQ(legacy["maxFeePerGas"], "2000000000");
    EXPECT_EQ(legacy["maxPriorityFeePerGas"], "2000000000");
    EXPECT_EQ(legacy["maxFee"], "0.000042");
}

// The ABI encoding of one string as a function returns it.
std::string encodedString(const std::string& text) {
    auto word = [](std::size_t n) {
        std::string hex = U256(n).str(0, std::ios_base::hex);
        for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return std::string(64 - hex.size(), '0') + hex;
    };
    std::string data;
    static const char* digits = "0123456789abcdef";
    for (unsigned char c : text) data += {digits[c >> 4], digits[c & 15]};
    data.append((64 - data.size() % 64) % 64, '0');
    return "0x" + word(32) + word(text.size()) + data;
}

// The token's details are what the token answers, within reason: a symbol
// is shown as the text it is (markup included: the page writes it as
// text), one longer than any real symbol is dropped, and without a
// believable decimals count no token amount is shown at all.
TEST_F(Previews, TokenDetailsAsTheTokenAnswers) {
    const std::string token = deployToken();
    LyingProxy proxy(anvil.url(), nullptr);
    host->callTexts("doConfig", {json{{"ethAddress", proxy.url()}}.dump()});
    auto lying = [](std::string symbol, std::optional<std::string> decimals) {
        return [symbol, decimals](const std::string& method, const json& params, json& answer) {
            if (method != "eth_call" || !params[0].contains("input")) return;
            if (params[0]["input"] == "0x95d89b41") answer["result"] = symbol;
            if (params[0]["input"] == "0x313ce567" && decimals) {
                answer["result"] = *decimals;
            }
        };
    };
    const std::string word6 = "0x" + std::string(63, '0') + "6";
    struct Case {
        std::string label;
        LyingProxy::Rewrite rewrite;
        json token;  // expected; null: none shown
    };
    const Case cases[] = {
        {"markup in the symbol", lying(encodedString("<b>TTK</b>"), word6),
         {{"address", "?"}, {"symbol", "<b>TTK</b>"}, {"decimals", "6"}, {"amount", "0.000005"}}},
        {"a symbol of 64 bytes", lying(encodedString(std::string(64, 'S')), word6),
         {{"address", "?"}, {"symbol", std::string(64, 'S')}, {"decimals", "6"}, {"amount", "0.000005"}}},
        {"a symbol of 65 bytes", lying(encodedString(std::string(65, 'S')), word6),
         {{"address", "?"}, {"symbol", ""}, {"decimals", "6"}, {"amount", "0.000005"}}},
        {"256 decimals", lying(encodedString("TTK"), "0x" + std::string(61, '0') + "100"), nullptr},
        {"no decimals", lying(encodedString("TTK"), "0x"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        proxy.setRewrite(c.rewrite);
        // The token's own ABI: the amount goes out as typed, whatever the decimals say.
        const json rec = record("doInvokeContract", {kDevAddress, token, "TestToken.abi", "transfer",
                                                     json({kDevAddress2, "5"}).dump()});
        EXPECT_EQ(rec["call"]["args"], json({kDevAddress2, "5"}));
        json expected = c.token;
        if (expected.is_object()) expected["address"] = rec["to"];
        EXPECT_EQ(rec["token"], expected);
    }
}

}  // namespace
}  // namespace mistrova::testing
