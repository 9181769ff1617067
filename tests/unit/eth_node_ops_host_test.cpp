// Transfers, balances, fees, lookups and message signatures of the Ethereum
// family, through the bridge host against a real development node.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "rpc/json_rpc_client.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

// The fixtures import the development key under this password, so transfers and signatures must
// give the same one.
constexpr const char* kPassword = "password1";


// A fresh home with the light key-file cost, English messages and a node.
class EthHost {
public:
    // Starts the bridge process on the empty home and then stores the node address and the
    // language. English has to be set because the tests compare message texts word for word.
    explicit EthHost(const std::string& nodeUrl) {
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"ethAddress", nodeUrl}, {"language", "en"}};
        host->callTexts("doConfig", {settings.dump()});
    }
    BridgeProcess& operator*() { return *host; }
    BridgeProcess* operator->() { return host.get(); }

    // Declared before host on purpose: members are destroyed in reverse order, so the process goes
    // away before its home directory does.
    TempDir home;
    std::unique_ptr<BridgeProcess> host;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own chain, home and
// account. That is why tests can expect exact balances. The node is declared first because the
// host needs its URL.
class EthNodeOps : public ::testing::Test {
protected:
    AnvilNode anvil;
    EthHost host{anvil.url()};

    void SetUp() override {
        json imported = envelope(host->callTexts("doImportAccount", {kPassword, "dev", kDevKey}));
        ASSERT_EQ(imported["Code"], 0) << imported.dump();
    }
    // Asks the node directly, past the wallet, and returns the quantity as the node's hexadecimal
    // text. Comparisons are therefore between texts, not numbers.
    std::string quantity(const char* method, const json& params = json::array()) {
        return anvil.rpc(method, params).get<std::string>();
    }
    // The balance comes back as a JSON text inside the envelope's "Msg", so callers compare or
    // parse that text.
    std::string balanceOf(const std::string& address) {
        return envelope(host->callTexts("doGetBalance", {address}))["Msg"];
    }
};

TEST_F(EthNodeOps, SendingOneAndAHalfLandsATypeTwoTransfer) {
    // Price and tip are read before the transfer because mining a block can move them. The checks
    // below need the values the wallet saw.
    const std::string gasPrice = quantity("eth_gasPrice");
    const std::string tip = quantity("eth_maxPriorityFeePerGas");
    const std::string recipientBefore = quantity("eth_getBalance", {kDevAddress2, "latest"});

    json answer = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "1.5", kPassword}));
    ASSERT_EQ(answer["Code"], 0) << answer.dump();
    const std::string msg = answer["Msg"];
    ASSERT_EQ(msg.rfind("Success:0x", 0), 0u) << msg;
    // "Success:" is 8 characters long; what follows is the hash, "0x" and 64 digits, 66 in all.
    const std::string hash = msg.substr(8);
    EXPECT_EQ(hash.size(), 66u);

    json tx = anvil.rpc("eth_getTransactionByHash", {hash});
    EXPECT_EQ(tx["type"], "0x2");
    EXPECT_EQ(tx["value"], "0x14d1120d7b160000");  // 1.5 ether in wei
    EXPECT_EQ(tx["gas"], "0x5208");                // 21000
    EXPECT_EQ(tx["maxFeePerGas"], gasPrice);
    EXPECT_EQ(tx["maxPriorityFeePerGas"], tip);
    // The node reports addresses in lower case, so the mixed-case constant can't be used here.
    EXPECT_EQ(tx["to"], "0x70997970c51812dc3a010c7d01b50e0d17dc79c8");

    json receipt = anvil.minedReceipt(hash);
    EXPECT_EQ(receipt["status"], "0x1");
    EXPECT_EQ(recipientBefore, "0x21e19e0c9bab2400000");  // 10000 ether
    // 10000 ether from the start plus the 1.5 sent. The chain id is a decimal text here, not the
    // node's hexadecimal.
    EXPECT_EQ(balanceOf(kDevAddress2),
              R"({"Address":")" + std::string(kDevAddress2) + R"(","Balance":"10001.5","ChainId":"31337"})");
}

TEST_F(EthNodeOps, RefusedTransfersSendNothing) {
    const std::string nonceBefore = quantity("eth_getTransactionCount", {kDevAddress, "latest"});
    // The first case has the right account and password but a lower-case sender, and gets an empty
    // text instead of an envelope. Among the amounts, "1.0000000000000000001" has 19 decimals, one
    // more than a wei can hold, and "1e18" shows that exponents are not read.
    struct Case { std::string from; const char* value; const char* password; const char* expected; };
    const Case cases[] = {
        {"0x6e47e3ab25c6c7c9cde24d6b8f0e04240bff6529", "1", kPassword, ""},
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
    // The node mines a transaction as soon as it arrives, so one that slipped out would have
    // raised this count.
    EXPECT_EQ(quantity("eth_getTransactionCount", {kDevAddress, "latest"}), nonceBefore);
}

// A leading zero is a decimal zero: "01" ether is one ether, never an
// octal number of wei.
TEST_F(EthNodeOps, AmountsWithLeadingZerosSendExactlyWhatIsWritten) {
    // Worked through: "01" is 10^18 wei, "00.5" is 5 * 10^17 and "007" is 7 * 10^18.
    struct Case { const char* ether; const char* wei; };
    const Case cases[] = {{"01", "0xde0b6b3a7640000"}, {"00.5", "0x6f05b59d3b20000"}, {"007", "0x6124fee993bc0000"}};
    for (const Case& c : cases) {
        json answer = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, c.ether, kPassword}));
        ASSERT_EQ(answer["Code"], 0) << c.ether << ": " << answer.dump();
        const std::string hash = answer["Msg"].get<std::string>().substr(8);
        // Waits until the transfer is mined, so that the next round starts from a settled nonce.
        ASSERT_FALSE(anvil.minedReceipt(hash).is_null());
        EXPECT_EQ(anvil.rpc("eth_getTransactionByHash", {hash})["value"], c.wei) << c.ether;
    }
}

// A recipient that is not exactly an address is refused before anything is
// signed, with what is wrong with it.
TEST_F(EthNodeOps, DamagedRecipientsAreRefusedBeforeSigning) {
    const std::string nonceBefore = quantity("eth_getTransactionCount", {kDevAddress, "latest"});
    const std::string good = kDevAddress2;  // 0x70997970C51812dc3A010C7d01b50e0d17dc79C8
    const std::string flipped = good.substr(0, 10) + "c" + good.substr(11);  // one letter's case: "C" -> "c"
    // "says" is a fragment of the expected message. Cutting the good address to 41 characters
    // leaves "0x" and 39 digits. A bad character is reported ahead of a wrong length: the text
    // with a leading space is 43 characters long, yet the message names the character.
    struct Case { std::string to; const char* says; };
    const Case cases[] = {
        {"", "is empty"},
        {"0x", "has 0 hexadecimal digits"},
        {good.substr(0, 41), "has 39 hexadecimal digits"},
        {good + "0", "has 41 hexadecimal digits"},
        {flipped, "wrong EIP-55 checksum"},
        {" " + good, "not a hexadecimal digit"},
        {good.substr(0, 41) + "g", "not a hexadecimal digit"},
        {"So11111111111111111111111111111111111111112", "not a hexadecimal digit"},
    };
    for (const Case& c : cases) {
        json answer = envelope(host->callTexts("doTransfer", {kDevAddress, c.to, "1", kPassword}));
        EXPECT_EQ(answer["Code"], 19) << c.to;
        const std::string msg = answer["Msg"];
        EXPECT_EQ(msg.rfind("Parameter error:", 0), 0u) << msg;
        // The fragment has to appear in the message, so each kind of damage is told apart and not
        // just refused under the shared code 19.
        EXPECT_NE(msg.find(c.says), std::string::npos) << c.to << " -> " << msg;
    }
    EXPECT_EQ(quantity("eth_getTransactionCount", {kDevAddress, "latest"}), nonceBefore);
    // All lowercase or all uppercase digits carry no checksum and are paid.
    std::string lower = good;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // The "0x" is dropped too, so this covers a bare lower-case address. Code 0 shows that the
    // checksum rule applies to mixed case alone.
    EXPECT_EQ(envelope(host->callTexts("doTransfer", {kDevAddress, lower.substr(2), "1", kPassword}))["Code"], 0);
}

// The first chain id a network's node reports is kept; a node that later
// serves another chain gets nothing signed until its address is saved again.
TEST_F(EthNodeOps, AChainIdThatChangesIsRefused) {
    // The Polygon entry points at the same development node, whose chain id is 31337 at first. The
    // host keeps that id from the first transfer; without it there would be nothing for the later
    // id to differ from.
    host->callTexts("doConfig", {json{{"polAddress", anvil.url()}}.dump()});
    ASSERT_EQ(envelope(host->callTexts("doChangeNet", {"Polygon"}))["Code"], 0);
    json first = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.1", kPassword}));
    ASSERT_EQ(first["Code"], 0) << first.dump();
    ASSERT_FALSE(anvil.minedReceipt(first["Msg"].get<std::string>().substr(8)).is_null());

    // 137 is 0x89, the form in which eth_chainId answers below.
    anvil.rpc("anvil_setChainId", {137});
    // The node may report the new id a moment later.
    for (int i = 0; i < 100 && anvil.rpc("eth_chainId") != "0x89"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The wait above ends after at most 100 rounds of 50 ms, about 5 seconds. This stops the test
    // if the node still reports the old id, since the refusal below would then mean nothing.
    ASSERT_EQ(anvil.rpc("eth_chainId"), "0x89");
    const std::string nonceBefore = quantity("eth_getTransactionCount", {kDevAddress, "latest"});
    json refused = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.1", kPassword}));
    EXPECT_EQ(refused["Code"], 14);
    const std::string msg = refused["Msg"];
    // The message has to name both ids, the new one and the one that was kept, so the user can
    // tell what changed.
    EXPECT_NE(msg.find("Polygon node now reports chain id 137"), std::string::npos) << msg;
    EXPECT_NE(msg.find("chain id 31337"), std::string::npos) << msg;
    EXPECT_EQ(quantity("eth_getTransactionCount", {kDevAddress, "latest"}), nonceBefore);
    // Balances are held to the same rule as transfers, under their own code 17.
    EXPECT_EQ(envelope(host->callTexts("doGetBalance", {kDevAddress}))["Code"], 17);

    // Saving a node address for the network starts afresh.
    const std::string sameNodeOtherName = "http://localhost:" + anvil.url().substr(anvil.url().rfind(':') + 1);
    // Same port, different host name: the node is the one refused a moment ago. What clears the
    // kept id is the saving of an address, not a change of node.
    host->callTexts("doConfig", {json{{"polAddress", sameNodeOtherName}}.dump()});
    json balance = json::parse(envelope(host->callTexts("doGetBalance", {kDevAddress}))["Msg"].get<std::string>());
    EXPECT_EQ(balance["ChainId"], "137");
    // The transfer is now signed for chain 137, and the node, which runs under that id, accepts
    // it.
    EXPECT_EQ(envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.1", kPassword}))["Code"], 0);
}

TEST_F(EthNodeOps, TransferWithoutANodeAnswers12) {
    // An empty address stands for no node. Each call reports that in its own way: 12 for transfer
    // and balance, an empty text for the fee and 23 for the node check.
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
    // 0x3e8 is 1000 wei, or 10^-15 ether. It is written out in plain decimals without an exponent,
    // and trailing zeros are left off.
    const Case cases[] = {{"0x0", "0"}, {"0x3e8", "0.000000000000001"}, {"0x14d1120d7b160000", "1.5"}};
    for (const Case& c : cases) {
        // Sets the balance on the node directly, so no transfer or fee can disturb the exact
        // value.
        anvil.rpc("anvil_setBalance", {fresh, c.wei});
        // The inner JSON is passed through dump so that its quotes are escaped just as in the
        // host's answer.
        EXPECT_EQ(host->callTexts("doGetBalance", {fresh}).text(),
                  json({{"Code", 0},
                        {"Msg", R"({"Address":")" + fresh + R"(","Balance":")" + c.ether + R"(","ChainId":"31337"})"}})
                      .dump());
    }
}

TEST_F(EthNodeOps, LookupOfMinedPendingAndUnknownTransactions) {
    json sent = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.25", kPassword}));
    std::string hash = sent["Msg"].get<std::string>().substr(8);
    ASSERT_FALSE(anvil.minedReceipt(hash).is_null());
    json mined = json::parse(host->callTexts("doQueryTx", {hash}).text());
    EXPECT_EQ(mined["Transaction"]["hash"], hash);
    EXPECT_EQ(mined["Transaction"]["type"], "0x2");
    // A type 2 transaction is shown with a null gasPrice, even once it is mined.
    EXPECT_TRUE(mined["Transaction"]["gasPrice"].is_null());
    EXPECT_EQ(mined["Transaction"]["value"], "0x3782dace9d90000");
    EXPECT_EQ(mined["TransactionReceipt"]["status"], "0x1");
    EXPECT_EQ(mined["TransactionReceipt"]["transactionHash"], hash);

    // With automatic mining off, the next transfer stays in the node's pool. That gives a lookup
    // that finds the transaction but has no receipt yet.
    anvil.rpc("evm_setAutomine", {false});
    json pendingSent = envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "0.5", kPassword}));
    ASSERT_EQ(pendingSent["Code"], 0) << pendingSent.dump();
    std::string pendingHash = pendingSent["Msg"].get<std::string>().substr(8);
    json pending = json::parse(host->callTexts("doQueryTx", {pendingHash}).text());
    EXPECT_EQ(pending["Transaction"]["hash"], pendingHash);
    EXPECT_TRUE(pending["TransactionReceipt"].is_null());

    // A hash the node doesn't know gives this plain text, not JSON, so callers can't parse the
    // answer blindly.
    EXPECT_EQ(host->callTexts("doQueryTx", {"0x" + std::string(64, '1')}).text(), "not found");
}

// 0x4e3b29200 is 21 * 10^9 wei. Times the 21000 gas of a plain transfer that is 441 * 10^12 wei,
// or 0.000441 ether.
TEST(EthNodeLimits, FeeOfTwentyOneGwei) {
    HttpTestServer node([](const std::string& body) {
        json request = json::parse(body);
        return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", "0x4e3b29200"}}.dump()};
    });
    EthHost host(node.url());
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "0.000441");
}

// A node that answers one fixed body to every request.
std::unique_ptr<HttpTestServer> answering(std::function<json(const json& request)> result) {
    // The handler holds its own copy of the function, because it runs long after this call has
    // returned. The request's id is sent back, since the client refuses an answer with another id.
    return std::make_unique<HttpTestServer>([result](const std::string& body) {
        json request = json::parse(body);
        return HttpReply{200, json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", result(request)}}.dump()};
    });
}

// A gas price so large that the fee of a transfer passes 2^256 must not wrap
// around to a small fee.
TEST(EthNodeLimits, AFeeThatOverflowsIsRefused) {
    // The price is 2^256 - 1, which still fits in 256 bits; multiplying it by 21000 gas is what
    // goes over.
    auto node = answering([](const json&) { return json("0x" + std::string(64, 'f')); });
    EthHost host(node->url());
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "");
    host->finish();
    // The fee call answers with an empty text on failure, so the reason can be seen in the
    // diagnostics alone.
    EXPECT_NE(host->diagnostics().find("get price error:the fee exceeds 256 bits"), std::string::npos);
}

// Answers of the wrong type, shape or size end in a failure text.
TEST(EthNodeLimits, HostileLookupAnswersFailCleanly) {
    const std::string asked = "0x" + std::string(64, '1');
    // A well-formed transaction for the second half of the test, where the receipts are what is
    // damaged.
    const json tx = {{"type", "0x2"}, {"hash", asked}, {"value", "0x1"}};
    // In these cases the receipt is null throughout, so the failure text can come from the
    // transaction alone.
    struct Case { json tx; json receipt; const char* expected; };
    const Case cases[] = {
        {json(1), nullptr, "invalid node answer: not an object"},
        {json::array(), nullptr, "invalid node answer: not an object"},
        {json("0x12"), nullptr, "invalid node answer: not an object"},
        {json{{"type", "0x2"}, {"hash", "0x" + std::string(64, '2')}}, nullptr,
         "invalid transaction: the node answered another transaction"},
        {json{{"type", "0x2"}, {"hash", asked}, {"value", 1}}, nullptr, "invalid transaction: \"value\" is not a quantity"},
        {json{{"type", "0x2"}, {"hash", asked}, {"to", "0x12"}}, nullptr, "invalid transaction: \"to\" is not an address"},
    };
    for (const Case& c : cases) {
        // The lambda refers to the loop's case, which is fine because the server is destroyed at
        // the end of the same round. Requests for any other method get the receipt.
        auto node = answering([&c](const json& request) {
            return request["method"] == "eth_getTransactionByHash" ? c.tx : c.receipt;
        });
        EthHost host(node->url());
        EXPECT_EQ(host->callTexts("doQueryTx", {asked}).text(), c.expected) << c.tx.dump();
    }
    // A receipt that cannot be read (a log's "removed" that is not a bool, a
    // contract address one byte long) or is another transaction's: the
    // lookup shows the transaction without it.
    const json receipts[] = {
        json::parse(R"({"status":"0x1","logs":[{"removed":"x"}]})"),
        json{{"status", "0x1"}, {"transactionHash", asked}, {"contractAddress", "0x12"}},
        json{{"status", "0x1"}, {"transactionHash", "0x" + std::string(64, '2')}},
    };
    for (const json& receipt : receipts) {
        auto node = answering([&](const json& request) {
            return request["method"] == "eth_getTransactionByHash" ? tx : receipt;
        });
        EthHost host(node->url());
        // Parsing must succeed here: a bad receipt costs the user the receipt, not the whole
        // lookup.
        json info = json::parse(host->callTexts("doQueryTx", {asked}).text());
        EXPECT_EQ(info["Transaction"]["hash"], asked);
        EXPECT_TRUE(info["TransactionReceipt"].is_null()) << receipt.dump();
    }
}

TEST(EthNodeLimits, OversizedDeepOrForeignAnswersFailTheBalance) {
    // The body function writes the raw answer text itself, since some cases need text that a JSON
    // library would not produce. It receives the request's id so that a case can echo it or alter
    // it.
    struct Case { std::function<std::string(const json& id)> body; const char* says; };
    const Case cases[] = {
        {[](const json& id) {
             // 8 << 20 is 8388608 bytes, exactly 8 MiB; the extra 4096 digits push the answer past
             // the limit.
             return R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":"0x)" + std::string((8 << 20) + 4096, '0') + "\"}";
         },
         "exceeds 8 MiB"},
        {[](const json& id) {
             // About 400 kB of brackets, far below the size limit, so it is the depth that gets
             // this answer refused. A parser that called itself for each level could run out of
             // stack here.
             return R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":)" + std::string(200000, '[') +
                    std::string(200000, ']') + "}";
         },
         "nested too deeply"},
        {[](const json& id) { return R"({"jsonrpc":"2.0","id":)" + std::to_string(id.get<long>() + 7) + R"(,"result":"0x1"})"; },
         "id mismatch"},
        {[](const json& id) { return R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":1})"; },
         "invalid quantity: not a string"},
        {[](const json&) { return std::string(); }, "invalid JSON-RPC response"},
    };
    for (const Case& c : cases) {
        HttpTestServer node([&c](const std::string& body) { return HttpReply{200, c.body(json::parse(body)["id"])}; });
        EthHost host(node.url());
        json answer = envelope(host->callTexts("doGetBalance", {kDevAddress}));
        EXPECT_EQ(answer["Code"], 17) << c.says;
        // Code 17 is the same for all the cases; the fragment shows that the intended check
        // stopped the answer and not an earlier one.
        EXPECT_NE(answer["Msg"].get<std::string>().find(c.says), std::string::npos) << answer["Msg"];
    }
}

// After a network switch, balance and transfer go to that network's node.
TEST(EthNodeLimits, ANetworkSwitchUsesThatNetworksNode) {
    // The stub answers every method except eth_chainId with the same quantity. That makes the two
    // nodes easy to tell apart, 1 ether against 2.
    auto ethereum = answering([](const json& request) {
        return request["method"] == "eth_chainId" ? json("0x1") : json("0xde0b6b3a7640000");  // 1 ether
    });
    auto polygon = answering([](const json& request) {
        return request["method"] == "eth_chainId" ? json("0x89") : json("0x1bc16d674ec80000");  // 2
    });
    EthHost host(ethereum->url());
    host->callTexts("doConfig", {json{{"polAddress", polygon->url()}}.dump()});
    ASSERT_EQ(envelope(host->callTexts("doImportAccount", {kPassword, "dev", kDevKey}))["Code"], 0);
    auto balance = [&] {
        return json::parse(envelope(host->callTexts("doGetBalance", {kDevAddress}))["Msg"].get<std::string>());
    };
    EXPECT_EQ(balance()["Balance"], "1");
    host->callTexts("doChangeNet", {"Polygon"});
    EXPECT_EQ(balance()["Balance"], "2");
    EXPECT_EQ(balance()["ChainId"], "137");
    // Both counts are taken after the balance calls, so what is added from here on belongs to the
    // transfer.
    const auto before = polygon->requests().size();
    const auto ethereumBefore = ethereum->requests().size();
    EXPECT_EQ(envelope(host->callTexts("doTransfer", {kDevAddress, kDevAddress2, "1", kPassword}))["Code"], 0);
    EXPECT_GT(polygon->requests().size(), before);
    // The old network's node must not be asked at all, not even for a price or a nonce.
    EXPECT_EQ(ethereum->requests().size(), ethereumBefore);
    host->callTexts("doChangeNet", {"Ethereum"});
    // Switching back finds the first node again, so its address was kept while the other network
    // was in use.
    EXPECT_EQ(balance()["Balance"], "1");
}

// A node that takes the request and never answers: the balance is given up
// at the host's own limit for a node call, and the line sent behind it is
// answered next.
TEST(EthNodeLimits, ANodeThatNeverAnswersFailsTheBalanceAndTheNextLineIsAnswered) {
    HttpTestServer node([](const std::string&) { return HttpReply{200, "", true}; });
    EthHost host(node.url());
    // The two lines are written without waiting for an answer between them, which callTexts would
    // not allow. "args" is a JSON array packed into a string, hence the inner dump.
    host->writeLine(json{{"id", 101}, {"name", "doGetBalance"}, {"args", json::array({kDevAddress}).dump()}}.dump());
    host->writeLine(json{{"id", 102}, {"name", "doGetMsg"}, {"args", R"(["0"])"}}.dump());
    // A hang guard, well below the transport's one-minute ceiling: a balance
    // that waited for that ceiling instead of its own limit fails here.
    const auto guard = std::chrono::duration_cast<std::chrono::milliseconds>(JsonRpcClient::kDefaultCeiling) * 3 / 4;
    // Three quarters of the one-minute ceiling is 45 seconds. The balance has to come first,
    // because lines are answered in the order they were sent.
    const json balance = json::parse(host->readLine(guard));
    EXPECT_EQ(balance["id"], 101);
    ASSERT_TRUE(balance["result"].is_string()) << balance.dump();
    const json answer = json::parse(balance["result"].get<std::string>());
    EXPECT_EQ(answer["Code"], 17);
    const std::string msg = answer["Msg"];
    EXPECT_EQ(msg.rfind("Failed to get balance:", 0), 0u) << msg;
    EXPECT_NE(msg.find("deadline exceeded"), std::string::npos) << msg;
    // One request in total: the host gave up after the first silent call and did not try again.
    EXPECT_EQ(node.requests().size(), 1u);

    const json next = json::parse(host->readLine(guard));
    EXPECT_EQ(next["id"], 102);
    EXPECT_EQ(next["status"], 0);
    // The host still serves node calls after a timeout, and the fee reports the silent node as an
    // empty text.
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "");
}

// ---- message signatures ----

std::string signWithStandardTool(const std::string& key, const std::string& text) {
    // The text goes to the shell between single quotes, so test texts must not contain one. Line
    // ends and non-ASCII characters pass through unchanged.
    std::string command = "node " + peersDir() + "/scripts/sign-text-hash.mjs " + key + " '" + text + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // A script that fails is reported here with its command, before the comparison of signatures
    // fails for a less obvious reason. The output is returned as printed, so the script has to
    // write the signature and nothing else.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

class EthSignatures : public ::testing::Test {
protected:
    EthHost host{"http://127.0.0.1:1"};  // no node is involved
    void SetUp() override {
        ASSERT_EQ(envelope(host->callTexts("doImportAccount", {kPassword, "dev", kDevKey}))["Code"], 0);
    }
    // An empty answer becomes a null JSON value, so a test can tell a refusal without any text
    // from one that comes in an envelope.
    json sign(const std::string& address, const std::string& text, const std::string& password = kPassword) {
        std::string answer = host->callTexts("doSignature", {json{{"Address", address}, {"Info", text}, {"Ass", password}}.dump()}).text();
        return answer.empty() ? json() : json::parse(answer);
    }
    json verify(const std::string& address, const std::string& text, const std::string& signature) {
        return envelope(host->callTexts("doSignatureVerify", {json{{"Address", address}, {"Info", text}, {"Sign", signature}}.dump()}));
    }
};

TEST_F(EthSignatures, SignThenVerify) {
    // Covers plain ASCII, the empty text, and multi-byte UTF-8 with a line end, where counting
    // characters instead of bytes would give another hash.
    for (const std::string text : {"hello wallet", "", "多语言 text\nwith a line end"}) {
        json signed_ = sign(kDevAddress, text);
        ASSERT_EQ(signed_["Code"], 0) << signed_.dump();
        const std::string signature = signed_["Msg"];
        // 65 bytes as 130 digits, without "0x".
        EXPECT_EQ(signature.size(), 130u);
        // Two programs can agree digit for digit only because the signature's nonce is derived
        // from the key and the hash instead of being drawn at random.
        EXPECT_EQ(signature, signWithStandardTool(kDevKey, text)) << text;
        EXPECT_EQ(verify(kDevAddress, text, signature), json::parse(R"({"Code":0,"Msg":"Success"})"));
        // One added character gives another hash, so the signature no longer leads back to the
        // address. A plain mismatch is "Failed" with no reason after it.
        EXPECT_EQ(verify(kDevAddress, text + "!", signature), json::parse(R"({"Code":1,"Msg":"Failed"})"));
        EXPECT_EQ(verify(kDevAddress2, text, signature)["Code"], 1);
    }
}

TEST_F(EthSignatures, AddressesMustBeInChecksumForm) {
    const std::string lower = "0x6e47e3ab25c6c7c9cde24d6b8f0e04240bff6529";
    // Signing with the lower-case form of an imported address gives an empty answer, although the
    // account exists and the password is right.
    EXPECT_TRUE(sign(lower, "x").is_null());
    std::string signature = sign(kDevAddress, "x")["Msg"];
    // The signature itself is good; the verification fails on the spelling of the address alone.
    EXPECT_EQ(verify(lower, "x", signature), json::parse(R"({"Code":1,"Msg":"Failed"})"));
}

TEST_F(EthSignatures, BadSignaturesAndArguments) {
    std::string signature = sign(kDevAddress, "x")["Msg"];
    // Rewrites the last byte to the older form: 00 becomes 1b (27) and 01 becomes 1c (28). The
    // wallet accepts just 0 and 1.
    std::string v27 = signature.substr(0, 128) + (signature.substr(128) == "00" ? "1b" : "1c");
    EXPECT_EQ(verify(kDevAddress, "x", v27), json::parse(R"({"Code":1,"Msg":"Failed:invalid signature recovery id"})"));
    // 128 digits are the 64 bytes of r and s without the recovery byte.
    EXPECT_EQ(verify(kDevAddress, "x", signature.substr(0, 128)),
              json::parse(R"({"Code":1,"Msg":"Failed:invalid signature length"})"));
    json prefixed = verify(kDevAddress, "x", "0x" + signature);
    EXPECT_EQ(prefixed["Code"], 1);
    // The wording for a "0x" prefix is left open; the check is that some reason follows "Failed:".
    EXPECT_GT(prefixed["Msg"].get<std::string>().size(), std::string("Failed:").size());

    EXPECT_EQ(sign(kDevAddress, "x", "wrong"), json::parse(R"({"Code":1,"Msg":"Failed:could not decrypt key with given password"})"));
    // Text that is not JSON, JSON that is not an object, and an object whose field has the wrong
    // type all count as parameter errors, for signing and verifying alike.
    for (const char* bad : {"not json", "[]", R"({"Address":5})"}) {
        EXPECT_EQ(envelope(host->callTexts("doSignature", {bad}))["Code"], 19) << bad;
        EXPECT_EQ(envelope(host->callTexts("doSignatureVerify", {bad}))["Code"], 19) << bad;
    }
}

}  // namespace
}  // namespace mistrova::testing
