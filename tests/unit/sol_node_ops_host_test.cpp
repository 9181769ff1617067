// SOL transfers, balances, the fee and transaction lookup through the
// bridge host, against the real Solana runtime behind the test node, and
// against hostile nodes.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/node_script.h"
#include "support/refusing_port.h"
#include "support/solana_keypair.h"
#include "support/solana_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

// Used both to import each key and to sign with it, so a send that fails on the password does so
// because the test passed another one.
constexpr const char* kPassword = "password1";
// Lamports in one SOL; the node counts in lamports while the host takes and shows SOL as decimal
// text.
constexpr std::uint64_t kSol = 1000000000;
// Lamports taken for a transaction with one signature: 5000 / 1000000000 is the "0.000005" that
// doGetFee answers.
constexpr std::uint64_t kFee = 5000;

// A fresh home on Solana with English messages and, when given, a node.
class SolHost {
public:
    // The answers to both setup calls are dropped, so a setting the host refuses shows up only in
    // a later check. An empty URL leaves "solAddress" out of the settings altogether, which is the
    // state the tests without a node need.
    explicit SolHost(const std::string& nodeUrl = "") {
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"language", "en"}};
        if (!nodeUrl.empty()) settings["solAddress"] = nodeUrl;
        host->callTexts("doConfig", {settings.dump()});
        host->callTexts("doChangeNet", {"Solana"});
    }
    // Two ways to ask: `host->callTexts` gives the raw answer, needed for doQueryTx and doGetFee,
    // which answer bare text, while `host.call` reads the answer as a Code and Msg envelope.
    BridgeProcess* operator->() { return host.get(); }
    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }

    // Declared before the process because the constructor passes its path on, and because members
    // are destroyed in reverse order: the process goes first, then the directory it works in.
    TempDir home;
    std::unique_ptr<BridgeProcess> host;
};

class SolNodeOps : public ::testing::Test {
protected:
    // Must stay above `host`, whose initializer asks this node for its URL.
    SolanaNode node;
    SolHost host{node.url()};
    std::string payer;
    std::string receiver;

    // The payer starts with exactly 2 SOL, and of the receiver just the public key is kept. The
    // receiver is never funded here, so its balance starts at 0 and the tests can compare totals.
    // A failed import is fatal and gtest then skips the test body.
    void SetUp() override {
        const json pair = newSolanaKeypair();
        payer = pair.at("publicKey");
        json imported = host.call("doImportAccount", {kPassword, "payer", pair.at("secretKey")});
        ASSERT_EQ(imported["Code"], 0) << imported.dump();
        node.airdrop(payer, 2 * kSol);
        receiver = newSolanaKeypair().at("publicKey");
    }
    // Sends from the payer; `value` is SOL as text and goes to the host unchanged, so malformed
    // amounts can be tried too.
    json transfer(const std::string& to, const std::string& value, const std::string& pass = kPassword) {
        return host.call("doTransfer", {payer, to, value, pass});
    }
};

TEST_F(SolNodeOps, HalfASolLandsExactlyWithTheMessageTheLibraryCompiles) {
    json answer = transfer(receiver, "0.5");
    ASSERT_EQ(answer["Code"], 0) << answer.dump();
    const std::string msg = answer["Msg"];
    ASSERT_TRUE(msg.starts_with("Success:")) << msg;
    // Skips the 8 characters of "Success:", leaving the transaction's signature in Base58.
    const std::string signature = msg.substr(8);

    EXPECT_EQ(node.balance(receiver), kSol / 2);
    // The sender pays amount and fee: 2000000000 - 500000000 - 5000 = 1499995000 lamports.
    EXPECT_EQ(node.balance(payer), 2 * kSol - kSol / 2 - kFee);

    // What was signed is byte for byte what @solana/web3.js compiles.
    json record = node.rpc("getTransaction", {signature, {{"encoding", "base64"}}});
    // With the Base64 encoding the node gives the transaction as a pair of text and encoding name,
    // so element 0 is the wire form.
    const auto wire = *crypto::base64Decode(record["transaction"][0].get<std::string>());
    // Fatal because the next offset depends on it: one count byte and one 64-byte signature put
    // the message at byte 65. With two signatures it would start at 129.
    ASSERT_EQ(wire[0], 1) << "one signature";
    const std::vector<std::uint8_t> message(wire.begin() + 65, wire.end());
    // Asked a second time in JSON form, since the block hash and the signatures are not separate
    // fields in the Base64 answer.
    json asJson = node.rpc("getTransaction", {signature, json::object()});
    // The library has to be given the block hash of the landed transaction: it is part of the
    // message, so another one would make the bytes differ.
    json expected = runPeerScript("solana-web3.mjs", {{"op", "transferMessage"},
                                                      {"payer", payer},
                                                      {"to", receiver},
                                                      {"lamports", "500000000"},
                                                      {"blockhash", asJson["transaction"]["message"]["recentBlockhash"]}});
    EXPECT_EQ(crypto::base64Encode(message), expected["message"]);
    EXPECT_EQ(expected["message"], expected["legacyMessage"]);
    EXPECT_EQ(asJson["transaction"]["signatures"][0], signature);
}

// A leading zero must not switch the amount to octal or get it refused. The balances add up: "01"
// lands 1000000000 lamports, then "00.25" brings the total to 1250000000, which the payer's 2 SOL
// covers along with two fees.
TEST_F(SolNodeOps, AmountsWithLeadingZerosSendExactlyWhatIsWritten) {
    ASSERT_EQ(transfer(receiver, "01")["Code"], 0);
    EXPECT_EQ(node.balance(receiver), kSol);
    ASSERT_EQ(transfer(receiver, "00.25")["Code"], 0);
    EXPECT_EQ(node.balance(receiver), kSol + kSol / 4);
}

TEST_F(SolNodeOps, RefusedTransfersSendNothing) {
    // `msgStart` is a prefix because the rest can vary, for instance with the random receiver key.
    // "0.0000000001" has ten decimals, a tenth of a lamport, and is refused rather than rounded.
    // The 100 SOL case is well formed but exceeds the payer's 2 SOL, so its refusal comes from the
    // node's simulation. Bad receiver addresses answer Code 19, the others Code 1.
    struct Case { std::string to; const char* value; const char* pass; int code; const char* msgStart; };
    const Case cases[] = {
        {receiver, "abc", kPassword, 1, "Failed:bad number"},
        {receiver, "0.0000000001", kPassword, 1, "Failed:bad number"},
        {receiver, "1e9", kPassword, 1, "Failed:bad number"},
        {receiver, "-1", kPassword, 1, "Failed:bad number"},
        {receiver, "0.5", "wrong-pass", 1, "Failed:could not decrypt key with given password"},
        {"", "0.5", kPassword, 19, "Parameter error:receiver address \"\": invalid public key: empty text"},
        {receiver.substr(0, receiver.size() - 3), "0.5", kPassword, 19, "Parameter error:receiver address"},
        {"0x2W0X2965835K16452z4EeMm0s1M4735553440Wzh", "0.5", kPassword, 19, "Parameter error:receiver address"},
        {receiver, "100", kPassword, 1, "Failed:Transaction simulation failed: Error processing Instruction 0"},
    };
    for (const Case& c : cases) {
        json answer = transfer(c.to, c.value, c.pass);
        EXPECT_EQ(answer["Code"], c.code) << c.value << " " << answer.dump();
        EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with(c.msgStart)) << answer.dump();
    }
    // Checked once after the loop: a single case that got through would change one of these
    // totals.
    EXPECT_EQ(node.balance(receiver), 0u);
    EXPECT_EQ(node.balance(payer), 2 * kSol) << "not even a fee was taken";

    // The receiver's secret key was never imported, so the host has nothing to sign with.
    json other = host.call("doTransfer", {receiver, payer, "0.5", kPassword});
    EXPECT_EQ(other["Msg"], "Failed:account is not exists") << "a sender we do not hold";
}

TEST_F(SolNodeOps, BalancesReadInSol) {
    const std::string funded = newSolanaKeypair().at("publicKey");
    node.airdrop(funded, 1500000000);
    // Balances come back as SOL without trailing zeros: 1500000000 lamports read "1.5" and
    // 2000000000 read "2". An address the chain has never seen reads "0" and is not an error.
    struct Case { std::string address; const char* balance; };
    const Case cases[] = {{funded, "1.5"}, {receiver, "0"}, {payer, "2"}};
    for (const Case& c : cases) {
        json answer = host.call("doGetBalance", {c.address});
        ASSERT_EQ(answer["Code"], 0) << answer.dump();
        json balance = json::parse(answer["Msg"].get<std::string>());
        EXPECT_EQ(balance, (json{{"Address", c.address}, {"Balance", c.balance}}));
    }
    // "abc" is valid Base58, so it passes the alphabet and fails on its length: 3 bytes where a
    // public key has 32.
    json bad = host.call("doGetBalance", {"abc"});
    EXPECT_EQ(bad["Code"], 17);
    EXPECT_EQ(bad["Msg"], "Failed to get balance:invalid public key: decodes to 3 bytes, 32 expected");
}

TEST_F(SolNodeOps, QueryAnswersTheNodesRecordOrTheEmptyText) {
    json sent = transfer(receiver, "0.5");
    ASSERT_EQ(sent["Code"], 0);
    const std::string signature = sent["Msg"].get<std::string>().substr(8);
    const std::string text = host->callTexts("doQueryTx", {signature}).text();
    // The order of fields can be checked in the raw text alone, because the json type sorts its
    // keys once the text is parsed.
    ASSERT_TRUE(text.starts_with(R"({"slot":)")) << text;
    json record = json::parse(text);
    EXPECT_TRUE(record["slot"].is_number_unsigned());
    EXPECT_EQ(record["transaction"]["signatures"][0], signature);
    EXPECT_EQ(record["meta"]["err"], nullptr);
    EXPECT_EQ(record["meta"]["fee"], kFee);
    EXPECT_EQ(record["version"], "legacy");

    // This call has no error envelope: a text that is no signature gives the empty text. The
    // receiver's key is valid Base58 too, but holds 32 bytes where a signature holds 64.
    EXPECT_EQ(host->callTexts("doQueryTx", {"abc"}).text(), "");
    EXPECT_EQ(host->callTexts("doQueryTx", {""}).text(), "");
    EXPECT_EQ(host->callTexts("doQueryTx", {receiver}).text(), "") << "a key is not a signature";
    const std::string someSignature = json::parse(text)["transaction"]["signatures"][0];
    EXPECT_EQ(host->callTexts("doQueryTx", {someSignature}).text(), text) << "answers again the same";
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "0.000005");
    host->finish();
}

TEST(SolWithoutNode, EveryOperationSaysWhatIsMissing) {
    SolHost host;
    const json pair = newSolanaKeypair();
    ASSERT_EQ(host.call("doImportAccount", {kPassword, "k", pair.at("secretKey")})["Code"], 0);
    // Sender and receiver are the same valid key, so neither address can be what fails; the
    // missing node is.
    EXPECT_EQ(host.call("doTransfer", {pair.at("publicKey"), pair.at("publicKey"), "1", kPassword})["Msg"],
              "Failed:connect is nil");
    EXPECT_EQ(host.call("doGetBalance", {pair.at("publicKey")})["Code"], 12);
    // 88 times '2' decodes to 64 bytes, the size of a signature, so the empty answer is not due to
    // a malformed text.
    EXPECT_EQ(host->callTexts("doQueryTx", {std::string(88, '2')}).text(), "");
    // The fee needs no node: it is answered the same with none configured.
    EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "0.000005");
    EXPECT_EQ(host.call("doCheckNode", {})["Code"], 23);
    // Each name is paired with the number of arguments to pass. They are all the meaningless "x",
    // so the same refusal for each shows that the arguments do not matter.
    for (const auto& [name, count] : std::vector<std::pair<std::string, int>>{
             {"doDeployContract", 5}, {"doDeployEstimate", 4}, {"doInvokeEstimate", 4},
             {"doSignature", 1}, {"doSignatureVerify", 1}, {"doGetBinFile", 0}}) {
        json answer = host.call(name, std::vector<std::string>(count, "x"));
        EXPECT_EQ(answer, (json{{"Code", 1}, {"Msg", "Failed:not support"}})) << name;
    }
}

TEST(SolWithoutNode, AnUnreachableNodeFailsAtTheBlockHashBeforeTheAmount) {
    const RefusingPort refusing;
    SolHost host(refusing.url());
    const json pair = newSolanaKeypair();
    ASSERT_EQ(host.call("doImportAccount", {kPassword, "k", pair.at("secretKey")})["Code"], 0);
    EXPECT_EQ(host.call("doCheckNode", {})["Code"], 0) << "only whether an address is set";
    // Both the node and the amount are bad here, and which error comes back shows the order of the
    // steps. The node's URL in the message means that the block hash was asked for before "abc"
    // was read as a number.
    json answer = host.call("doTransfer", {pair.at("publicKey"), pair.at("publicKey"), "abc", kPassword});
    EXPECT_EQ(answer["Code"], 1);
    EXPECT_NE(answer["Msg"].get<std::string>().find(refusing.url()), std::string::npos) << answer.dump();
}

// A node of our own making: answers each method with the given result (or
// raw body) and records the methods it was asked.
class ScriptedNode {
public:
    // `body` gets the request's id because a JSON-RPC reply must repeat it. It runs while the lock
    // is held, so it must not call methods(): std::mutex is not recursive and the call would
    // deadlock.
    explicit ScriptedNode(std::function<std::string(const std::string& method, const json& id)> body)
        : server_([this, body](const std::string& request) {
              json parsed = json::parse(request);
              std::lock_guard lock(mutex_);
              methods_.push_back(parsed["method"]);
              return HttpReply{200, body(parsed["method"], parsed["id"])};
          }) {}
    std::string url() const { return server_.url(); }
    // Returns a copy taken under the lock, so the caller can read it while the handler goes on
    // appending.
    std::vector<std::string> methods() {
        std::lock_guard lock(mutex_);
        return methods_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> methods_;
    // Kept last: the handler uses the mutex and the list, so both must exist before the server
    // does and outlive it.
    HttpTestServer server_;
};

std::string result(const json& id, const json& value) { return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", value}}.dump(); }

// A well-formed answer that takes a transfer past its first request, so that a test can make a
// later step fail.
const json kBlockhash = {{"context", {{"slot", 1}}},
                         {"value", {{"blockhash", "CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky"},
                                    {"lastValidBlockHeight", 9}}}};

TEST(SolHostileNode, ABadAmountIsRefusedAfterTheBlockHashAndNothingIsSent) {
    // Answers everything with a block hash; a request other than getLatestBlockhash would still
    // show up in the recorded methods.
    ScriptedNode node([](const std::string& method, const json& id) { return result(id, kBlockhash); });
    SolHost host(node.url());
    const json pair = newSolanaKeypair();
    ASSERT_EQ(host.call("doImportAccount", {kPassword, "k", pair.at("secretKey")})["Code"], 0);
    for (const char* value : {"abc", "0.1234567891"}) {
        EXPECT_EQ(host.call("doTransfer", {pair.at("publicKey"), pair.at("publicKey"), value, kPassword})["Msg"],
                  "Failed:bad number");
    }
    // One entry for each of the two amounts. A sendTransaction, or a second block hash for one
    // transfer, would make the list differ.
    EXPECT_EQ(node.methods(), (std::vector<std::string>{"getLatestBlockhash", "getLatestBlockhash"}));
}

TEST(SolHostileNode, AnswersOfTheWrongShapeFailCleanly) {
    // `method` is the request answered with `value`, `op` the host call that leads to it, and
    // `says` a part of the expected message. For doQueryTx `says` stays empty, as its errors are
    // not in the answer.
    struct Case { const char* method; json value; const char* op; const char* says; };
    const Case cases[] = {
        {"getBalance", json{{"value", "1"}}, "doGetBalance", "\"value\" is not an unsigned integer"},
        {"getBalance", json{{"value", -1}}, "doGetBalance", "\"value\" is not an unsigned integer"},
        {"getBalance", json{{"value", 1e30}}, "doGetBalance", "\"value\" is not an unsigned integer"},
        {"getBalance", 5, "doGetBalance", "the answer is not an object"},
        {"getLatestBlockhash", json{{"value", {{"blockhash", 7}}}}, "doTransfer", "no block hash text"},
        {"getLatestBlockhash", json{{"value", {{"blockhash", "abc"}}}}, "doTransfer", "decodes to 3 bytes"},
        {"getLatestBlockhash", json::array(), "doTransfer", "the answer is not an object"},
        {"sendTransaction", 12, "doTransfer", "the answer is not a signature text"},
        {"getTransaction", json{{"slot", "x"}}, "doQueryTx", ""},
        {"getTransaction", json{{"slot", 1}, {"blockTime", "noon"}, {"transaction", json::object()}}, "doQueryTx", ""},
        {"getTransaction", json{{"slot", 1}, {"transaction", 3}}, "doQueryTx", ""},
    };
    const json pair = newSolanaKeypair();
    for (const Case& c : cases) {
        // The other methods get a good block hash, which is what lets the sendTransaction case
        // reach its own bad answer.
        ScriptedNode node([&c](const std::string& method, const json& id) {
            if (method == c.method) return result(id, c.value);
            return result(id, kBlockhash);
        });
        SolHost host(node.url());
        ASSERT_EQ(host.call("doImportAccount", {kPassword, "k", pair.at("secretKey")})["Code"], 0);
        const std::string address = pair.at("publicKey");
        const std::string op = c.op;
        if (op == "doQueryTx") {
            // 87 times '2' and a '1' decode to 64 bytes, so the text passes as a signature and the
            // request reaches the node.
            EXPECT_EQ(host->callTexts(op, {std::string(87, '2') + "1"}).text(), "") << c.value.dump();
            // The reason for an empty answer is found only in the diagnostics, so the host is
            // finished first and the text read afterwards.
            host->finish();
            EXPECT_NE(host->diagnostics().find("get sol transaction err:getTransaction: "), std::string::npos)
                << host->diagnostics();
            continue;
        }
        json answer = op == "doGetBalance" ? host.call(op, {address})
                                           : host.call(op, {address, address, "0.5", kPassword});
        // The same kind of bad answer is reported under the operation's own code: 17 for a
        // balance, 1 for a transfer.
        EXPECT_EQ(answer["Code"], op == "doGetBalance" ? 17 : 1) << c.value.dump();
        EXPECT_NE(answer["Msg"].get<std::string>().find(c.says), std::string::npos) << answer.dump();
        EXPECT_EQ(host->callTexts("doGetFee", {}).text(), "0.000005") << "the host keeps serving";
    }
}

TEST(SolHostileNode, ANodesErrorObjectBecomesItsMessage) {
    ScriptedNode node([](const std::string& method, const json& id) {
        if (method == "getLatestBlockhash") return result(id, kBlockhash);
        // The error arrives in an ordinary HTTP 200 reply. The wallet shows its message text
        // behind "Failed:", without the number -32002.
        return json{{"jsonrpc", "2.0"}, {"id", id},
                    {"error", {{"code", -32002}, {"message", "Transaction simulation failed: Blockhash not found"}}}}
            .dump();
    });
    SolHost host(node.url());
    const json pair = newSolanaKeypair();
    ASSERT_EQ(host.call("doImportAccount", {kPassword, "k", pair.at("secretKey")})["Code"], 0);
    EXPECT_EQ(host.call("doTransfer", {pair.at("publicKey"), pair.at("publicKey"), "1", kPassword})["Msg"],
              "Failed:Transaction simulation failed: Blockhash not found");
}

}  // namespace
}  // namespace mistrova::testing
