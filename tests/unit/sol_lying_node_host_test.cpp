// A Solana node that lies well: the real Solana runtime behind the test node,
// with a proxy in front that rewrites one answer. A node that lists another
// owner's token account as the receiver's must not get it paid or minted to;
// a node that answers a send with another signature must not make the wallet
// report a transaction it did not send.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "crypto/base58.h"
#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/lying_proxy.h"
#include "support/node_script.h"
#include "support/solana_keypair.h"
#include "support/sol_wallet.h"
#include "support/solana_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPassword = "password1";
constexpr std::uint64_t kSol = 1000000000;
constexpr const char* kTokenProgram = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
constexpr const char* kToken2022 = "TokenzQdBNbLqP5VEhdkAS6EPFLC1PHnBqCXEpPxuEb";

json failed(const std::string& detail) { return {{"Code", 1}, {"Msg", "Failed:" + detail}}; }

Bytes keyBytes(const std::string& base58) { return crypto::base58Decode(base58).value(); }

// The first signature of a Base64 wire transaction (one signer: the count
// byte, then 64 bytes), in Base58: the transaction's id.
std::string firstSignature(const std::string& wireBase64) {
    const Bytes wire = crypto::base64Decode(wireBase64).value();
    if (wire.size() < 65 || wire[0] != 1) throw std::runtime_error("not a one-signature transaction");
    return crypto::base58Encode(std::span(wire).subspan(1, 64));
}

// The wallet's host on Solana, talking to the node through the proxy; the
// proxy starts honest.
class LyingSolNode : public ::testing::TestWithParam<const char*> {
protected:
    SolanaNode node;
    LyingProxy proxy{node.url(), nullptr};
    TempDir home;
    std::unique_ptr<BridgeProcess> host;
    std::string payer;
    std::string receiver;
    std::string attacker;
    std::string mint;

    void SetUp() override {
        host = std::make_unique<BridgeProcess>(home.str());
        payer = openFundedSolWallet(*host, proxy.url(), node, kPassword, 2 * kSol);
        receiver = newSolanaKeypair().at("publicKey");
        attacker = newSolanaKeypair().at("publicKey");
        mint = node.rpc("testCreateMint", json::array({{{"decimals", 0}, {"mintAuthority", payer},
                                                        {"freezeAuthority", nullptr}, {"program", GetParam()}}}));
    }

    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json invoke(const std::string& name, const json& params) {
        return call("doInvokeContract", {payer, mint, "SPL", name, params.dump(), kPassword});
    }
    std::string programId() const { return std::string(GetParam()) == "token" ? kTokenProgram : kToken2022; }
    // The owner's associated token account as the standard SPL library
    // derives it. The library is asked once for the three owners a test
    // names (one Node start, not one per address).
    std::string associated(const std::string& owner) {
        if (associatedAccounts.empty()) {
            json requests = json::array();
            for (const std::string& each : {payer, receiver, attacker}) {
                requests.push_back({{"op", "associatedAddress"}, {"owner", each}, {"mint", mint}, {"program", programId()}});
            }
            const json answers = runPeerScript("solana-spl.mjs", requests);
            for (std::size_t i = 0; i < requests.size(); ++i) {
                associatedAccounts[requests[i]["owner"]] = answers.at(i).at("address");
            }
        }
        return associatedAccounts.at(owner);
    }
    std::map<std::string, std::string> associatedAccounts;  // owner -> account, filled by associated()
    // The raw account as the node holds it (asked straight, not through the proxy).
    json rawAccount(const std::string& address) {
        return node.rpc("getAccountInfo", {address, {{"encoding", "base64"}}})["value"];
    }
    // The amount field of a token account on chain.
    std::uint64_t amountOf(const std::string& address) {
        const json account = rawAccount(address);
        if (account.is_null()) return 0;
        const Bytes data = crypto::base64Decode(account["data"][0].get<std::string>()).value();
        std::uint64_t amount = 0;
        for (int i = 0; i < 8; ++i) amount |= static_cast<std::uint64_t>(data.at(64 + i)) << (8 * i);
        return amount;
    }
    void expectSent(const json& answer) {
        ASSERT_EQ(answer["Code"], 0) << answer.dump();
        EXPECT_TRUE(node.rpc("getTransaction", {answer["Msg"], json::object()}).is_object()) << answer.dump();
    }
    // The attacker's token account, listed as if it were `victim`'s: its
    // owner field rewritten to the victim, everything else as on chain.
    json forgedEntry(const std::string& victim) {
        const std::string account = associated(attacker);
        json raw = rawAccount(account);
        Bytes data = crypto::base64Decode(raw["data"][0].get<std::string>()).value();
        const Bytes owner = keyBytes(victim);
        std::copy(owner.begin(), owner.end(), data.begin() + 32);
        raw["data"][0] = crypto::base64Encode(data);
        return {{"pubkey", account}, {"account", raw}};
    }
};

// The receiver's token account is the one its owner's key, the mint and the
// mint's program derive: an account the node lists in its place is never
// paid, whether it comes alone or ahead of the real one.
TEST_P(LyingSolNode, ANodeCannotChooseWhoIsPaidOrMintedTo) {
    for (const std::string& owner : {payer, receiver, attacker}) expectSent(invoke("createTokenAccount", {owner}));
    expectSent(invoke("mintTo", {payer, "1000"}));
    expectSent(invoke("mintTo", {attacker, "5"}));
    const std::string receiverAccount = associated(receiver);
    const std::string attackerAccount = associated(attacker);

    struct Case { const char* what; bool keepTheRealOne; };
    const Case cases[] = {{"the attacker's account alone", false}, {"the attacker's account first", true}};
    struct Call { const char* function; std::uint64_t amount; };
    const Call calls[] = {{"transfer", 100}, {"mintTo", 7}};
    for (const Case& c : cases) {
        for (const Call& f : calls) {
            const json forged = forgedEntry(receiver);
            proxy.setRewrite([&](const std::string& method, const json& params, json& answer) {
                if (method != "getTokenAccountsByOwner" || params[0] != receiver) return;
                json listed = json::array({forged});
                if (c.keepTheRealOne) listed.insert(listed.end(), answer["result"]["value"].begin(),
                                                    answer["result"]["value"].end());
                answer["result"]["value"] = listed;
            });
            const std::uint64_t receiverBefore = amountOf(receiverAccount);
            const std::size_t sendsBefore = proxy.asked("sendTransaction").size();
            json answer = invoke(f.function, {receiver, std::to_string(f.amount)});
            proxy.setRewrite(nullptr);
            if (c.keepTheRealOne) {
                expectSent(answer);
                EXPECT_EQ(amountOf(receiverAccount), receiverBefore + f.amount) << c.what << " " << f.function;
            } else {
                EXPECT_EQ(answer, failed("to owner dont have token account")) << c.what << " " << f.function;
                EXPECT_EQ(proxy.asked("sendTransaction").size(), sendsBefore) << "nothing is sent";
                EXPECT_EQ(amountOf(receiverAccount), receiverBefore);
            }
            EXPECT_EQ(amountOf(attackerAccount), 5u) << c.what << " " << f.function;
        }
    }
    EXPECT_EQ(amountOf(receiverAccount), 107u);
    EXPECT_EQ(amountOf(associated(payer)), 900u);

    // A balance shows the associated account when the node lists it, ahead
    // of whatever the node lists first.
    const json forged = forgedEntry(receiver);
    proxy.setRewrite([&](const std::string& method, const json& params, json& answer) {
        if (method != "getTokenAccountsByOwner" || params[0] != receiver) return;
        answer["result"]["value"].insert(answer["result"]["value"].begin(), forged);
    });
    EXPECT_EQ(call("doReadContract", {payer, mint, "SPL", "getTokenAccount", json({receiver}).dump()}),
              (json{{"Code", 0}, {"Msg", json({receiverAccount, mint, receiver, "107"}).dump()}}));
    EXPECT_EQ(call("doGetContractBalance", {"SPL", mint, receiver})["Msg"],
              json({{"Address", receiver}, {"Balance", "107"}}).dump());
}

// The sending account is the payer's own associated account: a listing
// that shows another account as the payer's makes the transfer fail before
// anything is signed.
TEST_P(LyingSolNode, ANodeCannotChooseTheSendingAccount) {
    for (const std::string& owner : {payer, receiver, attacker}) expectSent(invoke("createTokenAccount", {owner}));
    expectSent(invoke("mintTo", {attacker, "5"}));
    const json forged = forgedEntry(payer);
    proxy.setRewrite([&](const std::string& method, const json& params, json& answer) {
        if (method == "getTokenAccountsByOwner" && params[0] == payer) answer["result"]["value"] = {forged};
    });
    EXPECT_EQ(invoke("transfer", {receiver, "3"}), failed("from owner dont have token account"));
    EXPECT_EQ(proxy.asked("sendTransaction").size(), 4u) << "only the three Creates and the mint were sent";
    EXPECT_EQ(amountOf(associated(attacker)), 5u);
    EXPECT_EQ(amountOf(associated(receiver)), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothTokenPrograms, LyingSolNode, ::testing::Values("token", "token-2022"));

class LyingSolSignature : public LyingSolNode {};

// The answer names the transaction the wallet signed and the chain holds,
// whatever text the node answers the send with; the node's text goes to the
// diagnostics.
TEST_P(LyingSolSignature, ASendAnswersItsOwnSignature) {
    expectSent(invoke("createTokenAccount", {payer}));
    const std::string earlier = proxy.asked("sendTransaction").empty()
                                    ? ""
                                    : firstSignature(proxy.asked("sendTransaction").back()[0].get<std::string>());
    ASSERT_FALSE(earlier.empty());
    struct Case { const char* what; std::string says; };
    const Case cases[] = {
        {"another transaction's signature", earlier},
        {"a text that is no signature", "accepted"},
        {"a public key", receiver},
    };
    // The test node keeps one block hash: each round sends other amounts, or
    // its transactions would be the earlier ones again.
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        proxy.setRewrite([&](const std::string& method, const json&, json& answer) {
            if (method == "sendTransaction" && answer.contains("result")) answer["result"] = c.says;
        });
        const json answers[] = {call("doTransfer", {payer, receiver, "0.00" + std::to_string(round), kPassword}),
                                invoke("mintTo", {payer, std::to_string(round)})};
        proxy.setRewrite(nullptr);
        const std::vector<json> sent = proxy.asked("sendTransaction");
        ASSERT_GE(sent.size(), 2u);
        const std::string solSigned = firstSignature(sent[sent.size() - 2][0].get<std::string>());
        const std::string tokenSigned = firstSignature(sent.back()[0].get<std::string>());
        EXPECT_EQ(answers[0], (json{{"Code", 0}, {"Msg", "Success:" + solSigned}})) << c.what;
        EXPECT_EQ(answers[1], (json{{"Code", 0}, {"Msg", tokenSigned}})) << c.what;
        for (const std::string& signature : {solSigned, tokenSigned}) {
            const json record = node.rpc("getTransaction", {signature, json::object()});
            ASSERT_TRUE(record.is_object()) << c.what << ": the chain holds " << signature;
            EXPECT_EQ(record["meta"]["err"], nullptr);
            EXPECT_EQ(record["transaction"]["signatures"][0], signature);
        }
    }
    EXPECT_EQ(amountOf(associated(payer)), 6u) << "each mint landed once";
    EXPECT_EQ(node.balance(receiver), 6000000u) << "each transfer landed once";
    host->finish();
    EXPECT_NE(host->diagnostics().find("the node answered \"" + earlier + "\""), std::string::npos)
        << host->diagnostics();
    EXPECT_NE(host->diagnostics().find("the node answered \"accepted\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ClassicMint, LyingSolSignature, ::testing::Values("token"));

}  // namespace
}  // namespace mistrova::testing
