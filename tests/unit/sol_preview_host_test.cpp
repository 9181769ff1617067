// The confirmation of a Solana send through the bridge host, on the test
// node's real runtime: the message doSendPreviewed signs is byte for byte
// the one the preview showed (compared with the transaction the node
// executed), an id sends at most once and only while its block hash and
// its two minutes last, the warnings hold exactly when their cases do, and
// a preview refuses what the send refuses with the same answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/node_script.h"
#include "support/preview_age.h"
#include "support/solana_keypair.h"
#include "support/sol_wallet.h"
#include "support/solana_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "password1";
constexpr std::uint64_t kSol = 1000000000;
constexpr const char* kTokenProgram = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
// The tests also use this answer as a probe: getting it means that the host accepted everything
// else and stopped at the password, with nothing sent.
constexpr const char* kWrongPassword = "Failed:could not decrypt key with given password";

// A fresh home on Solana with English texts; the wallet holds a funded payer.
class SolPreviews : public ::testing::Test {
protected:
    // The host is declared after the node and the directory it uses, so it is destroyed before
    // them.
    SolanaNode node;
    TempDir home;
    std::unique_ptr<BridgeProcess> host;
    std::string payer;
    std::string receiver;

    // The receiver is a saved contact but holds no SOL, so a transfer to it draws
    // "empty-recipient" and not "new-recipient". Tests that need the latter make a key of their
    // own.
    void SetUp() override {
        host = std::make_unique<BridgeProcess>(home.str());
        payer = openFundedSolWallet(*host, node.url(), node, kPassword, 2 * kSol);
        receiver = newSolanaKeypair().at("publicKey");
        // A known payee: the warnings of a new recipient are another test's.
        ASSERT_EQ(call("doSaveContact", {receiver, "receiver"})["Code"], 0);
    }

    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json preview(const std::string& name, const json& args) { return call("doPreviewSend", {name, args.dump()}); }
    json record(const std::string& name, const json& args) { return previewRecord(*host, name, args); }
    // Only the id and the password are passed. The host has to take the message from what it kept
    // at the preview, which is why a changed amount or receiver cannot slip in here.
    json sendPreviewed(const json& rec, const std::string& pass = kPassword) {
        return call("doSendPreviewed", {rec["id"].get<std::string>(), pass});
    }
    // The message bytes of the transaction the node executed, in Base64.
    std::string landedMessage(const std::string& signature) {
        // Read back from the node instead of from the host, so the comparison rests on what was
        // executed.
        const json landed = node.rpc("getTransaction", {signature, {{"encoding", "base64"}}});
        const auto wire = *crypto::base64Decode(landed["transaction"][0].get<std::string>());
        EXPECT_EQ(wire.at(0), 1) << "one signature";
        // The message starts after the count byte and one 64-byte signature, at 1 + 64 = 65; the
        // check above covers the assumption of a single signature.
        return crypto::base64Encode(std::span(wire).subspan(65));
    }
    // Keeps the order of the record, so tests that compare the whole list also fix the order in
    // which warnings are shown.
    static std::vector<std::string> warningCodes(const json& rec) {
        std::vector<std::string> codes;
        for (const json& warning : rec["warnings"]) codes.push_back(warning["code"]);
        return codes;
    }
};

TEST_F(SolPreviews, ATransferLandsWithThePreviewedMessageAndItsIdSendsOnce) {
    const json rec = record("doTransfer", {payer, receiver, "0.5"});
    EXPECT_EQ(rec["network"], "Solana");
    EXPECT_EQ(rec["from"], payer);
    EXPECT_EQ(rec["feePayer"], payer);
    // The test node keeps its block hash until it is told to expire it, so asking again gives the
    // one the preview took.
    EXPECT_EQ(rec["recentBlockhash"], node.rpc("getLatestBlockhash")["value"]["blockhash"]);
    EXPECT_EQ(rec["fee"], "5000");
    ASSERT_EQ(rec["instructions"].size(), 1u);
    const json& step = rec["instructions"][0];
    EXPECT_EQ(step["program"], "System");
    EXPECT_EQ(step["kind"], "transfer");
    EXPECT_EQ(step["amount"], "500000000");
    // The payer signs and is debited; the receiver is merely credited, so it is writable without
    // signing. The order counts as well: the source comes first, the destination second.
    EXPECT_EQ(step["accounts"], json::parse(R"([{"address":")" + payer + R"(","signer":true,"writable":true},)" +
                                            R"({"address":")" + receiver + R"(","signer":false,"writable":true}])"));
    EXPECT_EQ(rec["simulation"]["ok"], true) << rec["simulation"].dump();

    // The message shown is what @solana/web3.js compiles for that transfer.
    const json expected = runPeerScript("solana-web3.mjs", {{"op", "transferMessage"},
                                                            {"payer", payer},
                                                            {"to", receiver},
                                                            {"lamports", "500000000"},
                                                            {"blockhash", rec["recentBlockhash"]}});
    // Checked before sending, so a wrong preview is told apart from a send that strays from a
    // right one.
    EXPECT_EQ(rec["message"], expected["message"]);

    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    const std::string msg = sent["Msg"];
    ASSERT_TRUE(msg.starts_with("Success:")) << msg;
    // Skips the 8 characters of "Success:" to get the signature under which the node holds the
    // transaction.
    EXPECT_EQ(landedMessage(msg.substr(8)), rec["message"]);
    EXPECT_EQ(node.balance(receiver), kSol / 2);

    // The same id again is refused by the host itself with Code 46. The balances below confirm it:
    // the receiver still has one payment and the payer has paid one fee, 2000000000 - 500000000 -
    // 5000 = 1499995000 lamports.
    const json again = sendPreviewed(rec);
    EXPECT_EQ(again, json({{"Code", 46}, {"Msg", "The previewed transaction cannot be sent; preview it again:already sent"}}));
    EXPECT_EQ(node.balance(receiver), kSol / 2);
    EXPECT_EQ(node.balance(payer), 2 * kSol - kSol / 2 - 5000);
}

TEST_F(SolPreviews, AWrongPasswordSendsNothingAndTheIdStillServes) {
    const json rec = record("doTransfer", {payer, receiver, "0.25"});
    // A wrong password must not use up the preview: the same record is sent with the right one
    // below and lands with the same message.
    EXPECT_EQ(sendPreviewed(rec, "wrong-pass"), json({{"Code", 1}, {"Msg", kWrongPassword}}));
    EXPECT_EQ(node.balance(receiver), 0u);
    EXPECT_EQ(node.balance(payer), 2 * kSol);
    const json sent = sendPreviewed(rec);
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    EXPECT_EQ(landedMessage(sent["Msg"].get<std::string>().substr(8)), rec["message"]);
    EXPECT_EQ(node.balance(receiver), kSol / 4);
}

TEST_F(SolPreviews, UnknownIdsAndExpiredBlockHashesSendNothing) {
    // An id the host never gave out answers Code 46, while one whose block hash has run out
    // answers Code 58, so a caller can tell the two apart.
    EXPECT_EQ(call("doSendPreviewed", {"0123456789abcdef0123456789abcdef", kPassword}),
              json({{"Code", 46}, {"Msg", "The previewed transaction cannot be sent; preview it again:unknown preview"}}));
    const json rec = record("doTransfer", {payer, receiver, "0.5"});
    // Comes after the preview, so the stored message carries a block hash that the node no longer
    // accepts.
    node.rpc("testExpireBlockhash");
    // The answer is the general text of the code, a colon, and then the detail of this case.
    EXPECT_EQ(sendPreviewed(rec), json({{"Code", 58},
                                        {"Msg", "The preview's block hash has expired: preview the send again:"
                                                "the block hash has expired"}}));
    EXPECT_EQ(node.balance(receiver), 0u);
    EXPECT_EQ(node.balance(payer), 2 * kSol);
    // A new preview takes the new block hash and sends.
    const json fresh = record("doTransfer", {payer, receiver, "0.5"});
    // Without a new hash the second preview would carry the expired one again and fail the same
    // way.
    EXPECT_NE(fresh["recentBlockhash"], rec["recentBlockhash"]);
    EXPECT_EQ(sendPreviewed(fresh)["Code"], 0);
    EXPECT_EQ(node.balance(receiver), kSol / 2);
}

// Lets a test set how old the host takes its previews to be, instead of waiting two minutes.
class AgedSolPreviews : public SolPreviews {
protected:
    PreviewAge previewAge;
    void age(int seconds) { previewAge.set(seconds); }
    void SetUp() override {
        // The base SetUp is handed over and not called first, because it creates the host process,
        // and that has to happen inside startHost.
        previewAge.startHost([this] { SolPreviews::SetUp(); });
    }
};

TEST_F(AgedSolPreviews, APreviewOlderThanTwoMinutesSendsNothing) {
    const json rec = record("doTransfer", {payer, receiver, "0.5"});
    // Still fresh, with a minute to spare for a slow machine between the
    // preview and this look: the password is what fails.
    age(60);
    // At 60 seconds the preview is within its 120, so the host gets as far as the password. The
    // wrong one also leaves the preview in place for the next step.
    EXPECT_EQ(sendPreviewed(rec, "wrong-pass"), json({{"Code", 1}, {"Msg", kWrongPassword}}));
    // One second past the limit. The node's block hash was not expired in this test, so the
    // refusal comes from the age alone.
    age(121);
    EXPECT_EQ(sendPreviewed(rec), json({{"Code", 58},
                                        {"Msg", "The preview's block hash has expired: preview the send again:"
                                                "expired: older than 120 s"}}));
    // Makes the preview young again. Code 46 in place of 58 shows that the host dropped it when it
    // found it too old, so turning the age back does not revive it.
    age(0);
    EXPECT_EQ(sendPreviewed(rec)["Code"], 46) << "an expired preview is gone for good";
    EXPECT_EQ(node.balance(receiver), 0u);
    EXPECT_EQ(node.balance(payer), 2 * kSol);
}

// Each warning appears when its case holds, and not otherwise. The payer
// holds 2 SOL; a transfer costs 5000 lamports.
TEST_F(SolPreviews, EachWarningWhenItsCaseHolds) {
    const std::string funded = newSolanaKeypair().at("publicKey");
    // With a balance of its own this recipient draws no "empty-recipient", which leaves
    // "new-recipient" as the one warning about the address.
    node.airdrop(funded, kSol);
    // `codes` is the complete list in its order, so a warning too many fails as surely as a
    // missing one.
    struct Case {
        std::string to;
        const char* value;
        std::vector<std::string> codes;
    };
    // The limit is amount plus fee. 1.999995 SOL is 1999995000 lamports, and 5000 more make
    // exactly the 2000000000 held, so there is no warning. 1.999996 SOL comes to 2000001000, 1000
    // too many. The payer is no contact either, yet sending to itself gives "self-recipient"
    // alone.
    const Case cases[] = {
        {funded, "1", {"new-recipient"}},
        {funded, "1.999995", {"new-recipient"}},  // amount plus fee is the whole balance
        {funded, "1.999996", {"over-balance", "reverts", "new-recipient"}},
        {funded, "2", {"over-balance", "reverts", "new-recipient"}},
        {payer, "0.1", {"self-recipient"}},
        {receiver, "0.1", {"empty-recipient"}},
        {receiver, "3", {"over-balance", "reverts", "empty-recipient"}},
    };
    for (const Case& c : cases) {
        const json rec = record("doTransfer", {payer, c.to, c.value});
        EXPECT_EQ(warningCodes(rec), c.codes) << c.value << " " << rec["warnings"].dump();
        // "over-balance" is first in each list that has it, so looking at the first code is
        // enough: the simulation must fail in those cases and succeed in the others.
        EXPECT_EQ(rec["simulation"]["ok"], c.codes.empty() || c.codes[0] != "over-balance") << rec.dump();
        EXPECT_TRUE(rec["computeBudget"].is_null()) << "the node reports no priority fees";
    }
    const json rec = record("doTransfer", {payer, receiver, "0.1"});
    EXPECT_EQ(rec["warnings"][0]["text"],
              "The recipient has no account and no SOL on this chain: check the address");
    EXPECT_EQ(node.balance(funded), kSol) << "previews send nothing";
}

// Whatever the send refuses, the preview refuses with the same answer; what
// the send takes, the preview shows.
TEST_F(SolPreviews, RefusalsAreTheSendsOwn) {
    // Sender, receiver and amount, without a password: a preview takes none, and the direct send
    // below adds its own.
    const std::vector<std::vector<std::string>> cases = {
        {payer, receiver, "abc"},
        {payer, receiver, "0.0000000001"},
        {payer, receiver, "-1"},
        {payer, receiver, ""},
        {payer, "", "1"},
        {payer, receiver.substr(0, receiver.size() - 3), "1"},
        {payer, receiver.substr(0, receiver.size() - 1), "1"},  // may still decode to a key
        {payer, "0x7E5F4552091A69125d5DfCb7b8C2659029395Bdf", "1"},
        {"", receiver, "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(json(args).dump());
        // Kept as raw answers, so that a refusal can be compared character by character and not
        // just by its code.
        const BridgeAnswer previewed = host->callTexts("doPreviewSend", {"doTransfer", json(args).dump()});
        // The wrong password: a transfer the send takes is not sent.
        const BridgeAnswer sent = host->callTexts("doTransfer", {args[0], args[1], args[2], "wrong-pass"});
        // The send got as far as the password, so it accepts these arguments and the preview must
        // have accepted them too. This branch is for the receiver cut by one character: the key is
        // random, and the shorter text may or may not decode to 32 bytes.
        if (envelope(sent) == json({{"Code", 1}, {"Msg", kWrongPassword}})) {
            const json answer = envelope(previewed);
            ASSERT_EQ(answer["Code"], 0) << answer.dump();
            const json rec = json::parse(answer["Msg"].get<std::string>());
            // Account 1 is the destination. It must be the text as given, even where that is a
            // different key from the receiver's.
            EXPECT_EQ(rec["instructions"][0]["accounts"][1]["address"], args[1]);
            continue;
        }
        EXPECT_EQ(previewed.text(), sent.text());
    }
    EXPECT_EQ(node.balance(payer), 2 * kSol);
    // A list of the wrong length, or not a list of texts, is a parameter error.
    for (const std::string& args : {json({payer, receiver}).dump(), json({payer, receiver, "1", "x"}).dump(),
                                    std::string("{}"), std::string("[1,2,3]"), std::string("not json")}) {
        EXPECT_EQ(call("doPreviewSend", {"doTransfer", args})["Code"], 19) << args;
    }
    // Solana deploys nothing: the preview answers as the send.
    EXPECT_EQ(call("doPreviewSend", {"doDeployContract", json({payer, "x.bin", "", ""}).dump()}),
              call("doDeployContract", {payer, "x.bin", kPassword, "", ""}));
}


// A node that knows only the methods a plain send needs: no fee quote, no
// simulation, no block hash check. The preview still answers (fee null,
// simulation ok null) and the previewed message is what is sent.
TEST(SolPreviewPlainNode, MissingMethodsLeaveTheirFieldsOpen) {
    const json pair = newSolanaKeypair();
    const std::string payer = pair.at("publicKey");
    const std::string receiver = newSolanaKeypair().at("publicKey");
    // Guards the list of sent transactions, which the server's handler fills and the test reads.
    std::mutex mutex;
    std::vector<std::string> sentWires;
    // The handler holds references to the locals above, so they must be declared before the server
    // and thereby outlive it.
    HttpTestServer server([&](const std::string& request) {
        const json parsed = json::parse(request);
        const std::string method = parsed["method"];
        json reply = {{"jsonrpc", "2.0"}, {"id", parsed["id"]}};
        if (method == "getLatestBlockhash") {
            reply["result"] = {{"context", {{"slot", 1}}},
                               {"value", {{"blockhash", "CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky"},
                                          {"lastValidBlockHeight", 9}}}};
        } else if (method == "getBalance") {
            // Enough on both sides to keep warnings away: the payer's 2 SOL cover the 0.5 SOL, and
            // the receiver is not empty.
            reply["result"] = {{"context", {{"slot", 1}}}, {"value", parsed["params"][0] == payer ? 2 * kSol : kSol}};
        } else if (method == "sendTransaction") {
            std::lock_guard lock(mutex);
            sentWires.push_back(parsed["params"][0]);
            // Not a signature, and the send must succeed all the same: the host does not depend on
            // this text to name its transaction.
            reply["result"] = "accepted";
        } else {
            // -32601 is the JSON-RPC code for a method that does not exist. It lets the host tell
            // a node without the feature from one where the call failed.
            reply["error"] = {{"code", -32601}, {"message", "Method not found"}};
        }
        return HttpReply{200, reply.dump()};
    });
    TempDir home;
    BridgeProcess host(home.str());
    host.callTexts("doConfig", {json{{"language", "en"}, {"solAddress", server.url()}}.dump()});
    host.callTexts("doChangeNet", {"Solana"});
    ASSERT_EQ(envelope(host.callTexts("doImportAccount", {kPassword, "payer", pair.at("secretKey")}))["Code"], 0);
    ASSERT_EQ(envelope(host.callTexts("doSaveContact", {receiver, "receiver"}))["Code"], 0);

    const json answer = envelope(host.callTexts("doPreviewSend", {"doTransfer", json({payer, receiver, "0.5"}).dump()}));
    ASSERT_EQ(answer["Code"], 0) << answer.dump();
    const json rec = json::parse(answer["Msg"].get<std::string>());
    EXPECT_EQ(rec["fee"], nullptr);
    // `ok` is null, neither true nor false: nothing was simulated, and that must not read as a
    // failure. The empty warnings below agree, as there is no "reverts".
    EXPECT_EQ(rec["simulation"], json({{"ok", nullptr}, {"detail", "the node does not simulate transactions"}}));
    EXPECT_EQ(rec["warnings"], json::array());
    EXPECT_EQ(rec["computeBudget"], nullptr) << "no priority fee without the method";
    EXPECT_EQ(rec["instructions"].size(), 1u);

    const json sent = envelope(host.callTexts("doSendPreviewed", {rec["id"], kPassword}));
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    std::lock_guard lock(mutex);
    ASSERT_EQ(sentWires.size(), 1u);
    const auto wire = *crypto::base64Decode(sentWires[0]);
    // This node executes nothing, so the message is taken from the wire text it received and not
    // from a landed transaction.
    EXPECT_EQ(crypto::base64Encode(std::span(wire).subspan(65)), rec["message"]);
}

// SPL writes go through doInvokeContract: each is previewed from its exact
// message, and a transfer names the receiver's associated token account.
class SplPreviews : public SolPreviews {
protected:
    std::string mint;

    // The base SetUp has to run first: the mint names the payer as its authority, and the payer
    // does not exist until then.
    void SetUp() override {
        SolPreviews::SetUp();
        // Token amounts in these tests are whole numbers of the smallest unit. With 2 decimals,
        // "1000" stands for 10.00 tokens and is still sent as 1000.
        mint = node.rpc("testCreateMint", json::array({{{"decimals", 2}, {"mintAuthority", payer},
                                                        {"freezeAuthority", nullptr}, {"program", "token"}}}));
        node.airdrop(receiver, kSol / 10);
    }
    // The arguments of doInvokeContract without the password, as a preview wants them. An empty
    // `onMint` means the fixture's mint; the refusal tests pass a broken one or an address that is
    // no mint.
    json args(const std::string& function, const json& params, const std::string& onMint = "") {
        return {payer, onMint.empty() ? mint : onMint, "SPL", function, params.dump()};
    }
    // Previewed, then sent as previewed: the executed message is the one shown.
    json sendAsPreviewed(const std::string& function, const json& params) {
        const json rec = record("doInvokeContract", args(function, params));
        const json sent = sendPreviewed(rec);
        EXPECT_EQ(sent["Code"], 0) << sent.dump();
        // On failure Msg holds an error text, and looking that up as a signature would only bury
        // the real cause.
        if (sent["Code"] == 0) {
            // Token writes answer the bare signature, without the "Success:" of a SOL transfer, so
            // nothing is cut off.
            EXPECT_EQ(landedMessage(sent["Msg"]), rec["message"]);
        }
        return rec;
    }
    // Worked out by the peer script and not by the host, so a wrong derivation in the wallet
    // cannot agree with itself. The classic program is fixed here because the fixture's mint
    // belongs to it; an account derived with another program would differ.
    std::string associated(const std::string& owner) {
        return runPeerScript("solana-spl.mjs", json::array({{{"op", "associatedAddress"}, {"owner", owner},
                                                             {"mint", mint}, {"program", kTokenProgram}}}))[0]["address"];
    }
    json tokens(const std::string& owner) {
        const json answer = call("doReadContract", {payer, mint, "SPL", "balanceOf", json({owner}).dump()});
        // Parsed without exceptions: an error text in Msg becomes a discarded value, and the
        // comparison fails with a message where a throw would end the test.
        return json::parse(answer["Msg"].get<std::string>(), nullptr, false);
    }
};

TEST_F(SplPreviews, ATransferNamesTheReceiversAssociatedAccountAndLandsThere) {
    // The order of the steps matters: both token accounts must exist before anything is paid into
    // them, and the payer needs minted tokens before it can transfer any.
    const json created = sendAsPreviewed("createTokenAccount", {payer});
    EXPECT_EQ(created["instructions"][0]["program"], "Associated Token");
    EXPECT_EQ(created["instructions"][0]["kind"], "createAssociatedTokenAccount");
    EXPECT_EQ(created["instructions"][0]["tokenAccount"], associated(payer));
    sendAsPreviewed("createTokenAccount", {receiver});
    const json minted = sendAsPreviewed("mintTo", {payer, "1000"});
    EXPECT_EQ(minted["instructions"][0]["kind"], "mintTo");
    EXPECT_EQ(minted["instructions"][0]["amount"], "1000");

    const json rec = sendAsPreviewed("transfer", {receiver, "250"});
    const json& step = rec["instructions"][0];
    EXPECT_EQ(step["program"], "Token");
    EXPECT_EQ(step["programId"], kTokenProgram);
    EXPECT_EQ(step["kind"], "transfer");
    EXPECT_EQ(step["amount"], "250");
    EXPECT_EQ(step["mint"], mint);
    EXPECT_EQ(step["owner"], receiver);
    EXPECT_EQ(step["tokenAccount"], associated(receiver));
    EXPECT_EQ(step["associated"], true);
    // In a token transfer the accounts are source, destination and owner, so index 1 is the one
    // credited. This ties the friendly `tokenAccount` field to what the message really does.
    EXPECT_EQ(step["accounts"][1]["address"], associated(receiver)) << "the message pays that account";
    EXPECT_EQ(rec["warnings"], json::array());
    EXPECT_EQ(rec["simulation"]["ok"], true);
    // 1000 were minted to the payer and 250 moved, which leaves 750.
    EXPECT_EQ(tokens(receiver), json({"250"}));
    EXPECT_EQ(tokens(payer), json({"750"}));

    // More tokens than the source holds: the token balance is what is exceeded.
    const json over = record("doInvokeContract", args("transfer", {receiver, "751"}));
    EXPECT_EQ(warningCodes(over), (std::vector<std::string>{"over-balance", "reverts"}));
    EXPECT_EQ(over["warnings"][0]["text"], "The amount exceeds the tokens the sending account holds");
    EXPECT_EQ(warningCodes(record("doInvokeContract", args("transfer", {receiver, "750"}))), std::vector<std::string>{});
    EXPECT_EQ(tokens(payer), json({"750"})) << "previews send nothing";
}

TEST_F(SplPreviews, RefusalsAreTheSendsOwn) {
    // A valid key without a token account, so the address passes and the missing account is what
    // gets refused.
    const std::string stranger = newSolanaKeypair().at("publicKey");
    // No token account is created in this test, not even for the payer or the receiver. The mintTo
    // case rests on that: its key, mint and amount are all in order.
    const std::vector<json> cases = {
        args("transfer", {receiver, "abc"}),
        args("transfer", {receiver, "1.5"}),
        args("transfer", {receiver.substr(0, receiver.size() - 3), "1"}),
        args("transfer", {"", "1"}),
        args("transfer", {receiver}),
        args("transfer", {stranger, "1"}),  // no token account: refused before signing
        args("nosuch", json::array()),
        args("mintTo", {receiver, "1"}),
        args("transfer", {receiver, "1"}, mint.substr(0, mint.size() - 3)),
        args("transfer", {receiver, "1"}, receiver),  // not a mint
        json({payer, mint, "Missing.abi", "transfer", json({receiver, "1"}).dump()}),
        json({"", mint, "SPL", "transfer", json({receiver, "1"}).dump()}),
    };
    for (const json& c : cases) {
        SCOPED_TRACE(c.dump());
        const BridgeAnswer previewed = host->callTexts("doPreviewSend", {"doInvokeContract", c.dump()});
        // The five texts of the preview plus the right password, so no refusal can be put down to
        // the password.
        const BridgeAnswer sent = host->callTexts("doInvokeContract", {c[0], c[1], c[2], c[3], c[4], kPassword});
        // Two equal answers prove nothing if both succeed, so this makes sure that each case
        // really is a refusal.
        EXPECT_NE(envelope(sent)["Code"], 0) << "each case is one the send refuses";
        EXPECT_EQ(previewed.text(), sent.text());
    }
    // Not even a fee has left the account, so none of the direct sends reached the chain.
    EXPECT_EQ(node.balance(payer), 2 * kSol);
}

}  // namespace
}  // namespace mistrova::testing
