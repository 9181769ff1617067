// The activity journal, the address book and stuck transactions through the
// bridge host on a real development node: every send is recorded and its
// record follows the node; a host killed between the record and the
// broadcast leaves an unsent record that the next listing settles; a
// restarted host never reuses a nonce still pending; a pending transfer is
// sped up or cancelled; the export reads back as CSV; and a preview warns of
// a new or lookalike recipient, never of a contact.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ethchain/eth_node.h"
#include "rpc/json_rpc_client.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/lying_proxy.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;
using ethchain::tx::U256;

constexpr const char* kPassword = "password1";
// Addresses nothing on a fresh node has touched (digits only: no checksum
// letters). The lookalike shares the contact's first and last four digits.
constexpr const char* kContact = "0x1234000000000000000000000000000000005678";
constexpr const char* kContactLookalike = "0x1234999999999999999999999999999999995678";
constexpr const char* kStranger = "0x3333333333333333333333333333333333333333";
// kDevAddress2's first and last four characters, and another address.
constexpr const char* kDev2Lookalike = "0x70990000000000000000000000000000000079c8";

U256 quantityOf(const json& value) { return ethchain::parseQuantity(value).value(); }

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A token's transfer function in an ABI file of the contract folder: its
// amounts are base units, so no token contract is needed to preview one.
constexpr const char* kPayAbi =
    R"([{"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},)"
    R"({"name":"amount","type":"uint256"}],"outputs":[{"name":"","type":"bool"}],"stateMutability":"nonpayable"}])";

class Activity : public ::testing::Test {
protected:
    AnvilNode anvil;
    TempDir home;
    TempDir folder;
    std::unique_ptr<BridgeProcess> host;

    void SetUp() override { start(anvil.url(), true); }

    // A host on the home, its node at nodeUrl; the dev key imported once.
    void start(const std::string& nodeUrl, bool importKey) {
        host.reset();
        BridgeStart how;
        how.appendLog = true;
        // The light cost is for a home without key files; the key imported
        // at the light cost still opens (a key file carries its own cost).
        how.cost = importKey ? KdfCost::Light : KdfCost::Standard;
        host = std::make_unique<BridgeProcess>(home.str(), how);
        std::ofstream(folder.path() / "Pay.abi") << kPayAbi;
        const json settings = {{"ethAddress", nodeUrl}, {"language", "en"}, {"contractDir", folder.str()}};
        ASSERT_EQ(call("doConfig", {settings.dump()})["Code"], 0);
        if (importKey) {
            ASSERT_EQ(call("doImportAccount", {kPassword, "dev", kDevKey})["Code"], 0);
        }
    }
    json call(const std::string& name, const std::vector<std::string>& args) {
        try {
            return envelope(host->callTexts(name, args));
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(e.what()) + " in " + name + "; the host wrote:\n" + host->diagnostics());
        }
    }
    std::string transfer(const std::string& to, const std::string& ether) {
        const json answer = call("doTransfer", {kDevAddress, to, ether, kPassword});
        EXPECT_EQ(answer["Code"], 0) << answer.dump();
        const std::string msg = answer.value("Msg", "");
        return msg.starts_with("Success:") ? msg.substr(8) : msg;
    }
    // The account's records, newest first.
    json activity(const std::string& address = kDevAddress) {
        const json answer = call("doGetActivity", {address});
        if (answer["Code"] != 0) throw std::runtime_error("doGetActivity: " + answer.dump());
        return json::parse(answer["Msg"].get<std::string>());
    }
    static json recordOf(const json& list, const std::string& id) {
        for (const json& r : list) {
            if (lower(r["id"]) == lower(id)) return r;
        }
        return json();
    }
    json previewRecord(const std::string& name, const json& args) {
        const json answer = call("doPreviewSend", {name, args.dump()});
        if (answer["Code"] != 0) throw std::runtime_error("preview refused: " + answer.dump());
        return json::parse(answer["Msg"].get<std::string>());
    }
    std::uint64_t minedCount() {
        return static_cast<std::uint64_t>(quantityOf(anvil.rpc("eth_getTransactionCount", {kDevAddress, "latest"})));
    }
    U256 balanceOf(const char* address) { return quantityOf(anvil.rpc("eth_getBalance", {address, "latest"})); }
};

// Two sends without waiting for a block (the node mines every two seconds)
// both land with consecutive nonces, each recorded as it was signed and
// followed to "confirmed".
TEST_F(Activity, TwoSendsBeforeABlockBothLandEachRecorded) {
    // The fixture's node mines at once; this test's node mines every 2 s.
    AnvilNode timed({"--block-time", "2"});
    start(timed.url(), false);
    const auto first = quantityOf(timed.rpc("eth_getTransactionCount", {kDevAddress, "latest"}));
    const std::string one = transfer(kDevAddress2, "1");
    const std::string two = transfer(kDevAddress2, "2");
    ASSERT_NE(one, two);

    json listed = activity();
    ASSERT_EQ(listed.size(), 2u) << listed.dump();
    EXPECT_EQ(lower(listed[0]["id"]), lower(two)) << "newest first";
    EXPECT_EQ(lower(listed[1]["id"]), lower(one));
    for (const json& r : listed) {
        EXPECT_TRUE(r["status"] == "pending" || r["status"] == "confirmed") << r.dump();
        EXPECT_EQ(r["kind"], "transfer");
        EXPECT_EQ(r["network"], "Ethereum");
        EXPECT_EQ(r["chainId"], "31337");
        EXPECT_EQ(r["from"], kDevAddress);
        EXPECT_EQ(r["to"], kDevAddress2);
    }
    EXPECT_EQ(listed[1]["value"], "1000000000000000000");
    EXPECT_EQ(listed[0]["value"], "2000000000000000000");
    EXPECT_EQ(listed[1]["nonce"], first.str());
    EXPECT_EQ(listed[0]["nonce"], (first + 1).str());

    // Each lands with the fields the journal holds.
    for (const std::string& hash : {one, two}) {
        const json receipt = timed.minedReceipt(hash);
        ASSERT_TRUE(receipt.is_object()) << hash;
        const json tx = timed.rpc("eth_getTransactionByHash", {hash});
        const json r = recordOf(listed, hash);
        EXPECT_EQ(quantityOf(tx["maxFeePerGas"]).str(), r["maxFeePerGas"]);
        EXPECT_EQ(quantityOf(tx["maxPriorityFeePerGas"]).str(), r["maxPriorityFeePerGas"]);
        EXPECT_EQ(quantityOf(tx["nonce"]).str(), r["nonce"]);
    }
    listed = activity();
    for (const json& r : listed) EXPECT_EQ(r["status"], "confirmed") << r.dump();
    EXPECT_EQ(modeOf(home.path() / ".mistrova" / "data" / "activity"), 0700u);
}

// A node whose count leaves out its pool, and a host restarted between two
// sends (so nothing of the first lives in the process): the journal keeps
// the second from taking the first one's nonce and replacing it.
TEST_F(Activity, ARestartedHostDoesNotReuseANoncePendingInTheJournal) {
    LyingProxy proxy(anvil.url(), [this](const std::string& method, const json& params, json& answer) {
        if (method == "eth_getTransactionCount") answer["result"] = anvil.rpc("eth_getTransactionCount", {params[0], "latest"});
    });
    anvil.rpc("evm_setAutomine", {false});
    start(proxy.url(), false);
    const std::uint64_t first = minedCount();
    const U256 before = balanceOf(kDevAddress2);
    const std::string one = transfer(kDevAddress2, "1");
    start(proxy.url(), false);
    const std::string two = transfer(kDevAddress2, "2");
    anvil.rpc("evm_mine");
    EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {one})["status"], "0x1");
    EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {two})["status"], "0x1");
    EXPECT_EQ(minedCount(), first + 2);
    EXPECT_EQ(balanceOf(kDevAddress2) - before, U256(3) * U256("1000000000000000000"));
}

// The host is killed while the node holds its broadcast unanswered (and
// never passes it on): the record written before the broadcast is there,
// "unsent", and the next listing with a node settles it as "dropped"; its
// nonce is free for the next send.
TEST_F(Activity, AHostKilledBetweenRecordAndBroadcastLeavesAnUnsentRecordSettledLater) {
    std::atomic<bool> broadcastHeld{false};
    HttpTestServer holding([&](const std::string& body) {
        const json request = json::parse(body);
        if (request.is_object() && request["method"] == "eth_sendRawTransaction") {
            broadcastHeld = true;
            return HttpReply{200, "", true};
        }
        auto client = JsonRpcClient::make(anvil.url());
        json answer = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
        if (auto result = (*client)->call(request["method"], request["params"], std::chrono::seconds(30))) {
            answer["result"] = *result;
        } else {
            answer["error"] = {{"code", -32000}, {"message", result.error().message}};
        }
        return HttpReply{200, answer.dump()};
    });
    start(holding.url(), false);
    const std::uint64_t first = minedCount();
    host->writeLine(json{{"id", 7}, {"name", "doTransfer"},
                         {"args", json({kDevAddress, kDevAddress2, "1", kPassword}).dump()}}.dump());
    // A hang guard, not a measure.
    for (int i = 0; i < 600 && !broadcastHeld; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(broadcastHeld) << host->diagnostics();
    host->kill();

    // No node: the record as the killed host left it.
    start("", false);
    json listed = activity();
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["status"], "unsent");
    EXPECT_EQ(listed[0]["nonce"], std::to_string(first));
    const std::string id = listed[0]["id"];

    ASSERT_EQ(call("doConfig", {json{{"ethAddress", anvil.url()}}.dump()})["Code"], 0);
    listed = activity();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["status"], "dropped") << "the node never saw it";
    EXPECT_TRUE(anvil.rpc("eth_getTransactionByHash", {id}).is_null());

    const std::string next = transfer(kDevAddress2, "1");
    ASSERT_TRUE(anvil.minedReceipt(next).is_object());
    EXPECT_EQ(quantityOf(anvil.rpc("eth_getTransactionByHash", {next})["nonce"]), U256(first)) << "the nonce was free";
}

// A pending transfer (mining paused) sped up and another cancelled: each
// replacement keeps the nonce, raises both caps by at least an eighth, and
// once mined marks the old record "replaced"; the cancelled payment never
// reaches its recipient.
TEST_F(Activity, SpeedUpAndCancelReplaceAPendingTransfer) {
    anvil.rpc("evm_setAutomine", {false});
    const U256 before = balanceOf(kDevAddress2);
    struct Case {
        const char* mode;
        bool paid;  // whether the recipient ends up paid
    };
    for (const Case c : {Case{"speedup", true}, Case{"cancel", false}}) {
        SCOPED_TRACE(c.mode);
        const U256 received = balanceOf(kDevAddress2);
        const std::string old = transfer(kDevAddress2, "1");
        const json oldTx = anvil.rpc("eth_getTransactionByHash", {old});
        const json rec = previewRecord("doReplaceTx", {old, c.mode});
        EXPECT_EQ(rec["nonce"], quantityOf(oldTx["nonce"]).str());
        EXPECT_GE(U256(rec["maxPriorityFeePerGas"].get<std::string>()) * 8, quantityOf(oldTx["maxPriorityFeePerGas"]) * 9);
        EXPECT_GE(U256(rec["maxFeePerGas"].get<std::string>()) * 8, quantityOf(oldTx["maxFeePerGas"]) * 9);
        if (std::string(c.mode) == "cancel") {
            EXPECT_EQ(rec["to"], kDevAddress);
            EXPECT_EQ(rec["value"], "0");
        } else {
            EXPECT_EQ(rec["to"], kDevAddress2);
            EXPECT_EQ(rec["value"], "1000000000000000000");
        }
        const json sent = call("doSendPreviewed", {rec["id"], kPassword});
        ASSERT_EQ(sent["Code"], 0) << sent.dump();
        const std::string replacement = sent["Msg"].get<std::string>().substr(8);
        EXPECT_EQ(activity()[0]["status"], "pending");
        anvil.rpc("evm_mine");
        EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {replacement})["status"], "0x1");
        EXPECT_TRUE(anvil.rpc("eth_getTransactionReceipt", {old}).is_null());

        const json listed = activity();
        EXPECT_EQ(recordOf(listed, replacement)["status"], "confirmed");
        EXPECT_EQ(recordOf(listed, replacement)["replaces"], old);
        EXPECT_EQ(recordOf(listed, old)["status"], "replaced");
        EXPECT_EQ(balanceOf(kDevAddress2) - received, c.paid ? U256("1000000000000000000") : U256(0));
        // A transaction no longer pending is not replaced again.
        EXPECT_EQ(call("doPreviewSend", {"doReplaceTx", json({old, c.mode}).dump()})["Code"], 60);
    }
    EXPECT_EQ(balanceOf(kDevAddress2) - before, U256("1000000000000000000"));
    EXPECT_EQ(call("doPreviewSend", {"doReplaceTx", json({"0x" + std::string(64, '1'), "speedup"}).dump()})["Code"], 60);
    EXPECT_EQ(call("doPreviewSend", {"doReplaceTx", json({activity()[0]["id"], "faster"}).dump()})["Code"], 19);
}

// The export reads back with Python's csv module: a header row, then the
// account's records as the listing shows them; the file is the owner's only.
TEST_F(Activity, TheExportedActivityOpensInPythonsCsvModule) {
    const std::string one = transfer(kDevAddress2, "1");
    const std::string two = transfer(kStranger, "0.5");
    ASSERT_TRUE(anvil.minedReceipt(two).is_object());
    const json listed = activity();
    const json exported = call("doExportActivity", {lower(kDevAddress)});
    ASSERT_EQ(exported["Code"], 0) << exported.dump();
    const std::string name = exported["Msg"];
    EXPECT_EQ(name, std::string("activity-Ethereum-") + kDevAddress + ".csv");
    const std::filesystem::path file = home.path() / ".mistrova" / "export" / name;
    EXPECT_EQ(modeOf(file), 0600u);

    const std::filesystem::path reader = home.path() / "read_csv.py";
    std::ofstream(reader) << "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n";
    std::FILE* pipe = ::popen(("python3 '" + reader.string() + "' '" + file.string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    ASSERT_EQ(::pclose(pipe), 0) << out;
    const json rows = json::parse(out);
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    const std::vector<std::string> header = rows[0];
    ASSERT_EQ(header.front(), "id");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const json& expected = listed[i - 1];
        ASSERT_EQ(rows[i].size(), header.size());
        for (std::size_t k = 0; k < header.size(); ++k) {
            const json& value = expected[header[k]];
            const std::string text = value.is_null() ? "" : value.is_string() ? value.get<std::string>() : value.dump();
            EXPECT_EQ(rows[i][k], text) << header[k];
        }
    }
    EXPECT_EQ(lower(rows[1][0]), lower(two));
    EXPECT_EQ(lower(rows[2][0]), lower(one));
    EXPECT_EQ(call("doExportActivity", {"../../etc/passwd"})["Code"], 19);
}

// A preview warns of a recipient this wallet has never paid on the network
// and that is not a contact, and of one that begins and ends like a contact
// or a past recipient (naming it); a contact, a past recipient and the
// wallet's own account get neither.
TEST_F(Activity, ALookalikeAndANewRecipientWarnAContactDoesNot) {
    ASSERT_TRUE(anvil.minedReceipt(transfer(kDevAddress2, "1")).is_object());
    ASSERT_EQ(call("doSaveContact", {kContact, "Shop"})["Code"], 0);
    struct Case {
        const char* label;
        const char* to;
        std::vector<std::string> codes;  // of these two warnings only
        const char* resembles;
    };
    const Case cases[] = {
        {"a contact", kContact, {}, ""},
        {"a past recipient", kDevAddress2, {}, ""},
        {"one's own account", kDevAddress, {}, ""},
        {"a stranger", kStranger, {"new-recipient"}, ""},
        {"a contact's lookalike", kContactLookalike, {"new-recipient", "lookalike"}, kContact},
        {"a past recipient's lookalike", kDev2Lookalike, {"new-recipient", "lookalike"}, kDevAddress2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const json& rec : {previewRecord("doTransfer", {kDevAddress, c.to, "1"}),
                                previewRecord("doInvokeContract", {kDevAddress, kContact, "Pay.abi", "transfer",
                                                                   json({c.to, "1"}).dump()})}) {
            std::vector<std::string> codes;
            for (const json& warning : rec["warnings"]) {
                const std::string code = warning["code"];
                if (code != "new-recipient" && code != "lookalike") continue;
                codes.push_back(code);
                if (code == "lookalike") {
                    EXPECT_EQ(warning["text"], std::string("The recipient looks like another address you know, "
                                                           "but is not it: ") + c.resembles);
                } else {
                    EXPECT_EQ(warning["text"], "This wallet has never paid this recipient on this network and it is "
                                               "not a contact: check the address");
                }
            }
            EXPECT_EQ(codes, c.codes) << rec["warnings"].dump();
        }
    }
}

// The address book: contacts of the current chain kind, addresses read
// strictly and shown with their checksum, a second save renames, a delete
// of nobody says so; the book's keys are closed to account names.
TEST_F(Activity, ContactsAreKeptPerChainKindUnderStrictAddresses) {
    std::string flipped = kDevAddress2;
    flipped[10] = 'c';  // "0x70997970C5…": one checksum letter in the wrong case
    struct Refusal {
        const char* label;
        std::string address;
        std::string name;
        int code;
    };
    const Refusal refusals[] = {
        {"a checksum letter of the wrong case", flipped, "x", 19},
        {"one digit short", std::string(kContact).substr(0, 41), "x", 19},
        {"an address of the other kind", "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU", "x", 19},
        {"no name", kContact, "", 29},
        {"a name of a kilobyte", kContact, std::string(1024, 'n'), 19},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(call("doSaveContact", {r.address, r.name})["Code"], r.code) << r.label;

    ASSERT_EQ(call("doSaveContact", {lower(kDevAddress2), "Bob"})["Code"], 0);
    ASSERT_EQ(call("doSaveContact", {kContact, "<b>Shop</b>"})["Code"], 0);
    ASSERT_EQ(call("doSaveContact", {kDevAddress2, "Robert"})["Code"], 0);
    const json expected = json::array({{{"type", "eth"}, {"address", kContact}, {"name", "<b>Shop</b>"}},
                                       {{"type", "eth"}, {"address", kDevAddress2}, {"name", "Robert"}}});
    EXPECT_EQ(json::parse(call("doGetContacts", {})["Msg"].get<std::string>()), expected);

    // Another chain kind has a book of its own.
    ASSERT_EQ(call("doChangeNet", {"Solana"})["Code"], 0);
    EXPECT_EQ(call("doGetContacts", {}), json({{"Code", 0}, {"Msg", "[]"}}));
    EXPECT_EQ(call("doSaveContact", {kContact, "x"})["Code"], 19);
    ASSERT_EQ(call("doChangeNet", {"Ethereum"})["Code"], 0);
    EXPECT_EQ(json::parse(call("doGetContacts", {})["Msg"].get<std::string>()), expected);

    // An account may bear a contact's name; no name goes under the book's keys.
    EXPECT_EQ(call("doChangeAccountName", {kDevAddress, "Robert"})["Code"], 0);
    EXPECT_EQ(call("doChangeAccountName", {std::string("contact/eth/") + lower(kContact), "x"})["Code"], 5);

    EXPECT_EQ(call("doDeleteContact", {kDevAddress2})["Code"], 0);
    EXPECT_EQ(call("doDeleteContact", {kDevAddress2})["Code"], 59);
    EXPECT_EQ(json::parse(call("doGetContacts", {})["Msg"].get<std::string>()), json::array({expected[0]}));
}

}  // namespace
}  // namespace mistrova::testing
