// Solana sends in the activity journal and their priority fee, through the
// bridge host on the test node's real runtime: a previewed send carries the
// compute-budget instructions its preview showed (price: the median of the
// node's recent non-zero fees) and is recorded; an expired preview is
// refused with its own answer and nothing is sent or recorded; a new
// recipient warns and a contact does not.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/solana_keypair.h"
#include "support/sol_wallet.h"
#include "support/solana_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "password1";
constexpr std::uint64_t kSol = 1000000000;

class SolActivity : public ::testing::Test {
protected:
    SolanaNode node;
    TempDir home;
    std::unique_ptr<BridgeProcess> host;
    std::string payer;
    std::string receiver;

    void SetUp() override {
        host = std::make_unique<BridgeProcess>(home.str());
        payer = openFundedSolWallet(*host, node.url(), node, kPassword, 2 * kSol);
        receiver = newSolanaKeypair().at("publicKey");
    }
    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json record(const std::string& name, const json& args) { return previewRecord(*host, name, args); }
    json activity() {
        const json answer = call("doGetActivity", {payer});
        if (answer["Code"] != 0) throw std::runtime_error("doGetActivity: " + answer.dump());
        return json::parse(answer["Msg"].get<std::string>());
    }
    std::string landedMessage(const std::string& signature) {
        const json landed = node.rpc("getTransaction", {signature, {{"encoding", "base64"}}});
        const auto wire = *crypto::base64Decode(landed["transaction"][0].get<std::string>());
        return crypto::base64Encode(std::span(wire).subspan(65));
    }
};

// Recent fees 0, 100, 300, 200, 0 per unit: the price is 200, the median of
// the non-zero ones. The send lands with the exact message shown, its two
// budget instructions first, and the journal holds it.
TEST_F(SolActivity, ASendCarriesTheComputeBudgetItsPreviewShowedAndIsRecorded) {
    node.rpc("testSetPrioritizationFees", json::array({json::array({0, 100, 300, 200, 0})}));
    const json rec = record("doTransfer", {payer, receiver, "0.25"});
    ASSERT_TRUE(rec["computeBudget"].is_object()) << rec.dump();
    EXPECT_EQ(rec["computeBudget"]["unitPrice"], "200");
    const std::uint64_t limit = std::stoull(rec["computeBudget"]["unitLimit"].get<std::string>());
    EXPECT_GT(limit, 150u) << "room for the transfer itself";
    EXPECT_LE(limit, 200000u);
    // The priority fee: limit × price micro-lamports, rounded up to lamports.
    EXPECT_EQ(rec["computeBudget"]["priorityFee"], std::to_string((limit * 200 + 999999) / 1000000));
    EXPECT_EQ(rec["totalFee"], std::to_string(5000 + (limit * 200 + 999999) / 1000000));
    ASSERT_EQ(rec["instructions"].size(), 3u) << rec["instructions"].dump();
    EXPECT_EQ(rec["instructions"][0]["program"], "Compute Budget");
    EXPECT_EQ(rec["instructions"][0]["programId"], "ComputeBudget111111111111111111111111111111");
    EXPECT_EQ(rec["instructions"][0]["kind"], "setComputeUnitLimit");
    EXPECT_EQ(rec["instructions"][0]["units"], std::to_string(limit));
    EXPECT_EQ(rec["instructions"][1]["kind"], "setComputeUnitPrice");
    EXPECT_EQ(rec["instructions"][1]["microLamports"], "200");
    EXPECT_EQ(rec["instructions"][2]["program"], "System");
    EXPECT_EQ(rec["instructions"][2]["amount"], "250000000");
    EXPECT_EQ(rec["simulation"]["ok"], true) << rec["simulation"].dump();

    const json sent = call("doSendPreviewed", {rec["id"], kPassword});
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    const std::string signature = sent["Msg"].get<std::string>().substr(8);
    EXPECT_EQ(landedMessage(signature), rec["message"]);
    EXPECT_EQ(node.balance(receiver), kSol / 4);

    const json listed = activity();
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["id"], signature);
    EXPECT_EQ(listed[0]["kind"], "transfer");
    EXPECT_EQ(listed[0]["network"], "Solana");
    EXPECT_EQ(listed[0]["from"], payer);
    EXPECT_EQ(listed[0]["to"], receiver);
    EXPECT_EQ(listed[0]["value"], "250000000");
    EXPECT_EQ(listed[0]["chainId"], nullptr);
    EXPECT_EQ(listed[0]["status"], "confirmed");

    // Without non-zero fees there is no budget.
    node.rpc("testSetPrioritizationFees", json::array({json::array({0, 0})}));
    const json plain = record("doTransfer", {payer, receiver, "0.25"});
    EXPECT_EQ(plain["computeBudget"], nullptr);
    EXPECT_EQ(plain["instructions"].size(), 1u);
    EXPECT_EQ(plain["totalFee"], "5000");
}

// A preview whose block hash expired answers its own failure (the page
// previews again); nothing reaches the node or the journal.
TEST_F(SolActivity, AnExpiredPreviewIsRefusedAndNothingIsSent) {
    const json rec = record("doTransfer", {payer, receiver, "0.5"});
    node.rpc("testExpireBlockhash");
    const json refused = call("doSendPreviewed", {rec["id"], kPassword});
    EXPECT_EQ(refused["Code"], 58) << refused.dump();
    EXPECT_EQ(node.balance(receiver), 0u);
    EXPECT_EQ(node.balance(payer), 2 * kSol);
    EXPECT_EQ(activity(), json::array());
}

// A new recipient warns; once a contact, or once paid, it does not; an
// address that begins and ends like a contact warns that it looks like it.
TEST_F(SolActivity, ANewRecipientWarnsAContactDoesNot) {
    auto codes = [this](const std::string& to) {
        std::vector<std::string> out;
        const json rec = record("doTransfer", {payer, to, "0.1"});
        for (const json& warning : rec["warnings"]) {
            if (warning["code"] == "new-recipient" || warning["code"] == "lookalike") out.push_back(warning["code"]);
        }
        return out;
    };
    using Codes = std::vector<std::string>;
    EXPECT_EQ(codes(receiver), Codes{"new-recipient"});
    ASSERT_EQ(call("doSaveContact", {receiver, "r"})["Code"], 0);
    EXPECT_EQ(codes(receiver), Codes{});
    EXPECT_EQ(codes(payer), Codes{}) << "one's own account";

    // Another key with the contact's first and last four characters: one
    // digit of the middle changed (still 32 bytes: the value moves by far
    // less than its size).
    std::string lookalike = receiver;
    lookalike[5] = lookalike[5] == '2' ? '3' : '2';
    ASSERT_NE(lookalike, receiver);
    const json rec = record("doTransfer", {payer, lookalike, "0.1"});
    bool named = false;
    for (const json& warning : rec["warnings"]) {
        if (warning["code"] == "lookalike") named = warning["text"].get<std::string>().ends_with(receiver);
    }
    EXPECT_TRUE(named) << rec["warnings"].dump();
}

}  // namespace
}  // namespace mistrova::testing
