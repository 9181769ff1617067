// SPL tokens through the bridge host: the mint registry, token reads,
// associated token accounts, minting and transfers against the real Solana
// runtime behind the test node, for a classic mint and a Token-2022 mint;
// refusals that never reach a node; nodes that answer the wrong thing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "crypto/base64.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/node_script.h"
#include "support/solana_keypair.h"
#include "support/solana_node.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

// SetUp imports the payer under this password and invoke signs with it by default, so both uses
// must share one value. The refusal in the transfer test relies on "wrong-pass" being different.
constexpr const char* kPassword = "password1";
// Lamports in one SOL. SetUp gives the payer two of them to cover fees and the rent of new
// accounts.
constexpr std::uint64_t kSol = 1000000000;
// programId() picks one of these two ids from the test parameter. The classic id is also the
// default account owner in accountJson.
constexpr const char* kToken2022 = "TokenzQdBNbLqP5VEhdkAS6EPFLC1PHnBqCXEpPxuEb";
constexpr const char* kTokenProgram = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
// A key text cut short: too few bytes for a key.
constexpr const char* kShortKey = "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJ";

// A fresh home on Solana with English messages, a contract folder and,
// when given, a node.
class SolHost {
public:
    // The process has to run before it can be configured, and the settings go in before the switch
    // to Solana. Neither answer is checked here, so a failed setup shows up later, as an
    // unexpected answer in the test body.
    explicit SolHost(const std::string& nodeUrl) {
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"language", "en"}, {"solAddress", nodeUrl}, {"contractDir", folder.str()}};
        host->callTexts("doConfig", {settings.dump()});
        host->callTexts("doChangeNet", {"Solana"});
    }
    // Returns the raw answer text. doGetContract needs this, because it answers with a bare
    // {"contracts": ...} object and not with a Code and Msg pair, which is what call() expects.
    std::string text(const std::string& name, const std::vector<std::string>& args) {
        return host->callTexts(name, args).text();
    }
    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the next host call can read it.
    void writeAbi(const std::string& name, const json& abi) { std::ofstream(folder.str() + "/" + name) << abi.dump(); }

    TempDir home;
    TempDir folder;
    // Declared last so that it is destroyed first: the process is let go while both folder objects
    // still exist.
    std::unique_ptr<BridgeProcess> host;
};

// Code 1 puts the detail straight after the colon, without a space: failed("not found") is
// {"Code":1,"Msg":"Failed:not found"}. Answers with the codes 19 and 26 are spelled out where they
// are expected.
json failed(const std::string& detail) { return {{"Code", 1}, {"Msg", "Failed:" + detail}}; }
// Msg is a text even when it carries a list, so callers pass JSON already serialized, such as
// ["42"].
json data(const std::string& msg) { return {{"Code", 0}, {"Msg", msg}}; }

// An ABI entry of one function with the given input types.
json function(const std::string& name, const std::vector<std::string>& inputs) {
    // Starts as an explicit array so that a function without inputs is written as [] and not as
    // null.
    json params = json::array();
    for (const std::string& type : inputs) params.push_back({{"name", "_p"}, {"type", type}});
    return {{"type", "function"}, {"name", name}, {"inputs", params}, {"outputs", json::array()},
            {"stateMutability", "view"}};
}

// The wallet account holds the mint authority and pays; the receiver is an
// owner the wallet does not hold.
class SplFlow : public ::testing::TestWithParam<const char*> {
protected:
    // The node must stay above the host: the host's initializer calls node.url(), and destruction
    // in reverse order ends the host before the node it talks to.
    SolanaNode node;
    SolHost host{node.url()};
    std::string payer;
    std::string receiver;
    std::string mint;

    // The payer's address must be known before createMint, which names it as mint authority. The
    // ASSERT stops SetUp when the import fails, and GoogleTest then skips the test body. Of the
    // receiver just the public key is kept, so nothing can be signed in its name.
    void SetUp() override {
        const json pair = newSolanaKeypair();
        payer = pair.at("publicKey");
        ASSERT_EQ(host.call("doImportAccount", {kPassword, "payer", pair.at("secretKey")})["Code"], 0);
        node.airdrop(payer, 2 * kSol);
        receiver = newSolanaKeypair().at("publicKey");
        mint = createMint(GetParam());
    }
    // The parameters are a list holding one object. With two decimals, 1000 base units are 10.00
    // tokens; the tests count in base units throughout. The null freeze authority is what mintInfo
    // later shows as "null".
    std::string createMint(const std::string& program) {
        return node.rpc("testCreateMint", json::array({{{"decimals", 2}, {"mintAuthority", payer},
                                                        {"freezeAuthority", nullptr}, {"program", program}}}));
    }
    // GetParam() is a const char*, so without the std::string the comparison would be between
    // pointers and not between texts.
    std::string programId() const { return std::string(GetParam()) == "token" ? kTokenProgram : kToken2022; }

    // An empty onMint stands for the fixture's own mint. A default argument cannot name a
    // non-static member, so the choice is made in the body. The function's parameters travel as
    // JSON text inside the argument list.
    json read(const std::string& name, const json& params, const std::string& onMint = "") {
        return host.call("doReadContract", {payer, onMint.empty() ? mint : onMint, "SPL", name, params.dump()});
    }
    // Takes the same arguments as read, with the password added at the end. To name another mint a
    // caller has to pass the password explicitly too.
    json invoke(const std::string& name, const json& params, const std::string& pass = kPassword,
                const std::string& onMint = "") {
        return host.call("doInvokeContract",
                         {payer, onMint.empty() ? mint : onMint, "SPL", name, params.dump(), pass});
    }
    // The Msg of a data answer, parsed.
    json readList(const std::string& name, const json& params, const std::string& onMint = "") {
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Parsing
        // runs without exceptions, so a Msg that is not JSON gives a discarded value that fails
        // the caller's comparison instead of throwing.
        json answer = read(name, params, onMint);
        EXPECT_EQ(answer["Code"], 0) << name << " " << answer.dump();
        return json::parse(answer["Msg"].get<std::string>(), nullptr, false);
    }
    // An ASSERT in here leaves just this helper; the calling test goes on, and its later balance
    // checks may then fail as a consequence.
    void expectSent(const json& answer) {
        ASSERT_EQ(answer["Code"], 0) << answer.dump();
        const std::string signature = answer["Msg"];
        EXPECT_GE(signature.size(), 86u) << "a 64-byte signature in Base58";
        // A signature alone proves no success, since a transaction can be recorded with an error.
        // The record has to exist first and its err has to be null.
        json record = node.rpc("getTransaction", {signature, json::object()});
        ASSERT_TRUE(record.is_object()) << "the node executed it";
        EXPECT_EQ(record["meta"]["err"], nullptr);
    }
    // The address comes from the peer script and not from the host under test, which makes the
    // comparison independent. The token program is part of the derivation, so the same owner and
    // mint have different addresses under the two programs.
    std::string associated(const std::string& owner, const std::string& onMint) {
        return runPeerScript("solana-spl.mjs", json::array({{{"op", "associatedAddress"}, {"owner", owner},
                                                             {"mint", onMint}, {"program", programId()}}}))[0]["address"];
    }
};

// The amounts build on each other: 1000 minted to the payer, 250 moved to the receiver, 750 left.
// A step added in between must keep these sums, or the later checks change.
TEST_P(SplFlow, CreateMintTransferAndReadBalances) {
    const std::string programName = std::string(GetParam()) == "token" ? "Token" : "Token-2022";
    // The list holds the program name, the mint authority, the supply at index 2 and the decimals,
    // all as texts. The last entry is the freeze authority that createMint left out.
    EXPECT_EQ(readList("mintInfo", json::array()), json({programName, payer, "0", "2", "true", "null"}));

    // No token account yet: reads say so, a transfer sends nothing.
    EXPECT_EQ(read("balanceOf", {payer}), failed("Account is not exist"));
    EXPECT_EQ(invoke("mintTo", {payer, "1000"}), failed("to owner dont have token account"));

    expectSent(invoke("createTokenAccount", {payer}));
    // Four entries: the account's address, its mint, its owner and its amount. The address is
    // checked against the peer script first, so the full comparison below may reuse mine[0].
    const json mine = readList("getTokenAccount", {payer});
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0], associated(payer, mint)) << "at the address the standard library derives";
    EXPECT_EQ(mine, json({mine[0], mint, payer, "0"}));
    // A second Create is not sent: the answer says the account is there.
    EXPECT_EQ(invoke("createTokenAccount", {payer}),
              failed("the owner already has a token account of this mint: " + mine[0].get<std::string>()));

    expectSent(invoke("mintTo", {payer, "1000"}));
    EXPECT_EQ(readList("balanceOf", {payer}), json({"1000"}));
    // mine[0] is already a json value, and bare braces around a single one may copy it instead of
    // wrapping it, depending on the compiler. json::array makes it a list of one for certain.
    EXPECT_EQ(readList("balanceOfAccount", json::array({mine[0]})), json({mine[0], mint, payer, "1000"}));
    EXPECT_EQ(readList("mintInfo", json::array())[2], "1000") << "the supply";

    // Taken before three transfers that must be refused. A fee is paid in SOL by the payer, so an
    // unchanged balance afterwards shows that none of them was executed.
    const std::uint64_t solBefore = node.balance(payer);
    EXPECT_EQ(invoke("transfer", {receiver, "250"}), failed("to owner dont have token account"));
    EXPECT_EQ(invoke("transfer", {receiver, "1.5"}),
              failed("invalid amount \"1.5\": invalid digit in number (whole base units only)"));
    // This is 2 to the power of 64, one more than an unsigned 64-bit amount can hold.
    EXPECT_EQ(invoke("transfer", {receiver, "18446744073709551616"})["Code"], 1);
    EXPECT_EQ(node.balance(payer), solBefore) << "nothing was sent, not even a fee";

    expectSent(invoke("createTokenAccount", {receiver}));
    EXPECT_EQ(readList("getTokenAccount", {receiver})[0], associated(receiver, mint));
    // A new reading is needed, because creating the receiver's account has just cost the payer a
    // fee and rent; solBefore no longer applies.
    const std::uint64_t solAfterCreate = node.balance(payer);
    json wrong = invoke("transfer", {receiver, "250"}, "wrong-pass");
    EXPECT_EQ(wrong, failed("could not decrypt key with given password"));
    EXPECT_EQ(node.balance(payer), solAfterCreate) << "a wrong password sends nothing";

    expectSent(invoke("transfer", {receiver, "250"}));
    EXPECT_EQ(readList("balanceOf", {payer}), json({"750"}));
    EXPECT_EQ(readList("balanceOf", {receiver}), json({"250"}));
    // One base unit more than the 750 left, so the boundary itself is tested. The balance read
    // after it shows that no part of the amount moved.
    EXPECT_EQ(invoke("transfer", {receiver, "751"})["Code"], 1) << "more than the balance: the node refuses";
    EXPECT_EQ(readList("balanceOf", {payer}), json({"750"}));

    // This call takes the contract type first and has no payer. Its Msg is an object with the
    // address and the balance, where balanceOf answers with a list.
    json balance = host.call("doGetContractBalance", {"SPL", mint, receiver});
    ASSERT_EQ(balance["Code"], 0) << balance.dump();
    EXPECT_EQ(json::parse(balance["Msg"].get<std::string>()), (json{{"Address", receiver}, {"Balance", "250"}}));
}

TEST_P(SplFlow, AccountsOfAnotherMintAreNotThisTokens) {
    // The payer gets a token account for this second mint and none for the fixture's mint, so a
    // lookup by owner alone would wrongly find something.
    const std::string other = createMint(GetParam());
    expectSent(invoke("createTokenAccount", {payer}, kPassword, other));
    const std::string otherAccount = readList("getTokenAccount", {payer}, other)[0];
    EXPECT_EQ(otherAccount, associated(payer, other));
    EXPECT_EQ(read("balanceOfAccount", {otherAccount}), failed("The account is not associated with this Token"));
    EXPECT_EQ(read("balanceOf", {payer}), failed("Account is not exist")) << "an account of the other mint only";
    // The payer is a funded wallet: the account exists but carries no data. The refusal is
    // therefore about its size, not about a missing account.
    EXPECT_EQ(read("balanceOfAccount", {payer}), failed("invalid token account data: 0 bytes, 165 expected"));
}

// Each SplFlow test runs once per value, with a new node, host and mint each time. The values are
// the program names that testCreateMint receives and programId() compares.
INSTANTIATE_TEST_SUITE_P(BothTokenPrograms, SplFlow, ::testing::Values("token", "token-2022"));

// A fixture type of its own, so that its tests can be instantiated for the classic program alone
// while reusing the setup and helpers of SplFlow.
class SplClassic : public SplFlow {};

TEST_P(SplClassic, RegistryKeepsMintsOnly) {
    auto import = [&](const std::string& address, const std::string& name) {
        return host.call("doImportContract", {json{{"type", "SPL"}, {"address", address}, {"name", name},
                                                   {"from", payer}}.dump()});
    };
    // Three different ways to fail: the payer exists on the node but has no mint data, the
    // receiver was never funded and so has no account, and "abc" does not decode to a key.
    EXPECT_EQ(import(payer, "wallet"), failed("invalid mint data: 0 bytes, 82 expected"));
    EXPECT_EQ(import(receiver, "nobody"), failed("not found"));
    EXPECT_EQ(import("abc", "bad")["Msg"], "Failed:invalid public key: decodes to 3 bytes, 32 expected");
    EXPECT_EQ(host.call("doImportContract", {"not json"})["Code"], 19);
    EXPECT_EQ(host.text("doGetContract", {}), R"({"contracts":null})") << "nothing was stored";

    EXPECT_EQ(import(mint, "Gold"), (json{{"Code", 0}, {"Msg", "Success"}}));
    // Importing an address again replaces its entry: the list below holds one contract, under the
    // second name.
    EXPECT_EQ(import(mint, "Silver")["Code"], 0);
    EXPECT_EQ(json::parse(host.text("doGetContract", {})),
              (json{{"contracts", {{{"type", "SPL"}, {"address", mint}, {"name", "Silver"}}}}}));

    host.call("doChangeNet", {"Ethereum"});
    EXPECT_EQ(host.text("doGetContract", {}), R"({"contracts":null})") << "Solana entries stay on Solana";
    host.call("doChangeNet", {"Solana"});
    EXPECT_EQ(host.call("doDeleteContract", {mint})["Code"], 0);
    EXPECT_EQ(host.text("doGetContract", {}), R"({"contracts":null})");
}

TEST_P(SplClassic, FolderAbisAndBalancesByType) {
    // An account with a known balance is needed first, so that the reads through "SPL" and through
    // the folder's ABI can be compared on the same 42.
    expectSent(invoke("createTokenAccount", {payer}));
    expectSent(invoke("mintTo", {payer, "42"}));
    host.writeAbi("Token.abi", json::array({function("balanceOf", {"address"})}));
    EXPECT_EQ(read("balanceOf", {payer}), data(R"(["42"])"));
    EXPECT_EQ(host.call("doReadContract", {payer, mint, "Token.abi", "balanceOf", json({payer}).dump()}),
              data(R"(["42"])")) << "the name alone selects the token function";
    // A balance by type accepts "SPL" but not the name of an ABI file, even though doReadContract
    // has just read the same balance through that file.
    EXPECT_EQ(host.call("doGetContractBalance", {"Token.abi", mint, payer}), failed("not support"));
    EXPECT_EQ(host.call("doGetContractBalance", {"ERC20", mint, payer}), failed("not support"));
    json abis = host.call("doGetAbiFile", {});
    EXPECT_EQ(abis, data(R"(["Token.abi"])"));
    json builtIn = host.call("doLoadABI", {"SPL"});
    ASSERT_EQ(builtIn["Code"], 0);
    // One entry for each built-in token function, so adding or removing a function changes this
    // count.
    EXPECT_EQ(json::parse(builtIn["Msg"].get<std::string>()).size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(ClassicMint, SplClassic, ::testing::Values("token"));

// A node that records what it is asked and answers every request with an
// error: the refusals below must come before any request.
class SplSilentNode : public ::testing::Test {
protected:
    // The HTTP status is 200 and the error sits in the JSON-RPC body, so the host sees a node that
    // works and refuses. The message "asked" is the mark by which the last check recognizes this
    // answer.
    HttpTestServer server{[](const std::string&) {
        return HttpReply{200, R"({"jsonrpc":"2.0","id":1,"error":{"code":-32000,"message":"asked"}})"};
    }};
    SolHost host{server.url()};
    // A well-formed address that is never imported, so the host holds no key for it. The argument
    // errors expected below come back all the same.
    const std::string payer = newSolanaKeypair().at("publicKey");
    const std::string mint = newSolanaKeypair().at("publicKey");
};

TEST_F(SplSilentNode, BadCallsNeverReachTheNode) {
    // Two kinds of mismatch: approve is not one of the token functions, and transfer is declared
    // with one input where the token function takes a receiver and an amount.
    host.writeAbi("Other.abi", json::array({function("approve", {"address"}), function("transfer", {"address"})}));
    // Written directly, because writeAbi can produce nothing but valid JSON.
    std::ofstream(host.folder.str() + "/Broken.abi") << "[{";
    const std::string one = json({payer}).dump();
    const std::string two = json({payer, "5"}).dump();
    struct Case { std::vector<std::string> args; json answer; };
    // The same words come with different codes: an ABI from the folder that does not fit gives
    // Code 1 with "Failed:Parameter error", while bad parameters for the built-in "SPL" give Code
    // 19 with "Parameter error".
    const Case reads[] = {
        {{payer, mint, "Other.abi", "approve", one}, failed("Parameter error")},
        {{payer, mint, "SPL", "balanceOf", "[]"}, {{"Code", 19}, {"Msg", "Parameter error"}}},
        {{payer, mint, "SPL", "balanceOf", "not a list"}, {{"Code", 19}, {"Msg", "Parameter error"}}},
        {{payer, mint, "SPL", "nope", "[]"}, {{"Code", 1}, {"Msg", "Failed"}}},
        {{payer, mint, "SPL", "balanceOf", R"(["abc"])"}, failed("invalid public key: decodes to 3 bytes, 32 expected")},
        {{payer, "", "SPL", "mintInfo", "[]"}, failed("invalid public key: empty text")},
        {{payer, mint, "Missing.abi", "balanceOf", one}, {{"Code", 26}, {"Msg", "Failed to parse ABI file"}}},
    };
    for (const Case& c : reads) EXPECT_EQ(host.call("doReadContract", c.args), c.answer) << c.args[3];

    // A bad amount is answered with Code 1. A bad address gets Code 19 and says which one it is:
    // owner, mint or payer. The amount 18446744073709551616 is one above the limit that its
    // message names.
    const Case invokes[] = {
        {{payer, mint, "Other.abi", "transfer", one, kPassword}, failed("Parameter error")},
        {{payer, mint, "SPL", "transfer", one, kPassword}, {{"Code", 19}, {"Msg", "Parameter error"}}},
        {{payer, mint, "SPL", "transfer", json({payer, "1.5"}).dump(), kPassword},
         failed("invalid amount \"1.5\": invalid digit in number (whole base units only)")},
        {{payer, mint, "SPL", "mintTo", json({payer, "-1"}).dump(), kPassword},
         failed("invalid amount \"-1\": invalid digit in number (whole base units only)")},
        {{payer, mint, "SPL", "mintTo", json({payer, "18446744073709551616"}).dump(), kPassword},
         failed("invalid amount \"18446744073709551616\": above 18446744073709551615 base units")},
        {{payer, mint, "SPL", "transfer", json({kShortKey, "5"}).dump(), kPassword},
         {{"Code", 19}, {"Msg", std::string("Parameter error:owner address \"") + kShortKey + "\": invalid public key: decodes to 28 bytes, 32 expected"}}},
        {{payer, mint, "SPL", "createTokenAccount", R"([""])", kPassword},
         {{"Code", 19}, {"Msg", "Parameter error:owner address \"\": invalid public key: empty text"}}},
        {{payer, "0x2W0X2965835K16452z4EeMm0s1M4735553440Wzh", "SPL", "transfer", two, kPassword},
         {{"Code", 19}, {"Msg", "Parameter error:mint address \"0x2W0X2965835K16452z4EeMm0s1M4735553440Wzh\": invalid public key: invalid base58 digit ('0')"}}},
        {{"", mint, "SPL", "transfer", two, kPassword},
         {{"Code", 19}, {"Msg", "Parameter error:payer address \"\": invalid public key: empty text"}}},
    };
    // The parameter text labels a failure here, since the function names repeat across these
    // cases.
    for (const Case& c : invokes) EXPECT_EQ(host.call("doInvokeContract", c.args), c.answer) << c.args[4];

    // Kept out of the table because the text after the colon is not fixed here; just the code and
    // the prefix are compared.
    json broken = host.call("doReadContract", {payer, mint, "Broken.abi", "balanceOf", one});
    EXPECT_EQ(broken["Code"], 26);
    EXPECT_TRUE(broken["Msg"].get<std::string>().starts_with("Failed to parse ABI file:")) << broken.dump();
    EXPECT_EQ(host.call("doGetContractBalance", {"ERC721", mint, payer}), failed("not support"));
    EXPECT_EQ(host.call("doGetContractBalance", {"SPL", "abc", payer}),
              failed("invalid public key: decodes to 3 bytes, 32 expected"));
    // Has to stay after the refused calls and before the valid one. The message is evaluated only
    // when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(server.requests().empty()) << server.requests().front();

    // The first request a valid call makes reaches the node and its error is the answer.
    EXPECT_EQ(host.call("doReadContract", {payer, mint, "SPL", "mintInfo", "[]"}), failed("asked"));
    // Shows that the server does record requests, without which the empty list above would prove
    // nothing, and that the host does not retry after an error.
    EXPECT_EQ(server.requests().size(), 1u);
}

// SolHost always sets a node address, so the process is set up by hand here, with a language and
// no solAddress.
TEST(SplWithoutNode, ConnectIsNil) {
    TempDir home;
    BridgeProcess host(home.str());
    host.callTexts("doConfig", {json{{"language", "en"}}.dump()});
    host.callTexts("doChangeNet", {"Solana"});
    // A valid key is used for every address, so that the missing connection is the reason for each
    // refusal and not a malformed argument.
    const std::string key = newSolanaKeypair().at("publicKey");
    const json nil = failed("connect is nil");
    EXPECT_EQ(envelope(host.callTexts("doImportContract", {json{{"type", "SPL"}, {"address", key}}.dump()})), nil);
    EXPECT_EQ(envelope(host.callTexts("doReadContract", {key, key, "SPL", "mintInfo", "[]"})), nil);
    EXPECT_EQ(envelope(host.callTexts("doInvokeContract", {key, key, "SPL", "mintTo", json({key, "1"}).dump(), kPassword})), nil);
    EXPECT_EQ(envelope(host.callTexts("doGetContractBalance", {"SPL", key, key})), nil);
}

// A node of our own making that answers each method with a given result.
class ScriptedAccounts {
public:
    // The handler keeps its own copy of the map, since the constructor's argument is gone by the
    // time requests arrive. The reply repeats the request's id, and a method missing from the map
    // gets the JSON-RPC error for an unknown method.
    explicit ScriptedAccounts(std::map<std::string, json> results)
        : server_([results](const std::string& body) {
              json request = json::parse(body);
              auto it = results.find(request["method"]);
              json reply = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
              if (it == results.end()) {
                  reply["error"] = {{"code", -32601}, {"message", "Method not found"}};
              } else {
                  reply["result"] = it->second;
              }
              return HttpReply{200, reply.dump()};
          }) {}
    std::string url() const { return server_.url(); }

private:
    HttpTestServer server_;
};

// Base64 of a token account record of mint and owner with an amount.
std::string tokenAccountData(const std::string& mint, const std::string& owner, const std::string& amount) {
    // The record is built by the peer script and not by the host's own code. State 1 marks an
    // initialized account. The amount travels as text, because a JavaScript number cannot hold
    // every integer above 2 to the power of 53.
    json made = runPeerScript("solana-spl.mjs", json::array({{{"op", "accountRecord"}, {"mint", mint}, {"owner", owner},
                                                              {"amount", amount}, {"delegate", nullptr}, {"state", 1},
                                                              {"isNative", nullptr}, {"delegatedAmount", "0"},
                                                              {"closeAuthority", nullptr}}}));
    return made[0]["data"];
}

// The owner here is the program that owns the account, not the token owner, who is written inside
// the Base64 record.
json accountJson(const std::string& base64, const std::string& owner = kTokenProgram) {
    return {{"data", {base64, "base64"}}, {"owner", owner}, {"lamports", 1}, {"executable", false}, {"rentEpoch", 0}};
}
// Solana nodes wrap the results of account queries this way, with the slot beside the value.
json context(const json& value) { return {{"context", {{"slot", 1}}}, {"value", value}}; }

TEST(SplHostileNode, AnswersOfTheWrongShapeFailCleanly) {
    const std::string mint = newSolanaKeypair().at("publicKey");
    const std::string owner = newSolanaKeypair().at("publicKey");
    // Plays several parts: the address of the listed token account, and in two cases the wrong
    // owner or the wrong mint inside the record.
    const std::string stranger = newSolanaKeypair().at("publicKey");
    const std::string ofOwner = tokenAccountData(mint, owner, "77");
    const json listed = json::array({{{"pubkey", stranger}, {"account", accountJson(ofOwner)}}});
    struct Case { const char* what; std::string method; json result; std::string says; };
    const Case cases[] = {
        {"no context", "getTokenAccountsByOwner", json::array(), "getTokenAccountsByOwner: the answer is not an object"},
        {"value not a list", "getTokenAccountsByOwner", context(json::object()), "the value is not a list"},
        {"entry without pubkey", "getTokenAccountsByOwner", context({{{"account", accountJson(ofOwner)}}}),
         "an entry is not {\"pubkey\", \"account\"}"},
        {"pubkey of 31 bytes", "getTokenAccountsByOwner",
         context({{{"pubkey", kShortKey}, {"account", accountJson(ofOwner)}}}), "pubkey: invalid public key"},
        {"data as a bare text", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", {{"data", ofOwner}, {"owner", kTokenProgram}}}}}),
         "the account data is not [text, \"base64\"]"},
        {"data in Base58", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", {{"data", {ofOwner, "base58"}}, {"owner", kTokenProgram}}}}}),
         "the account data is not [text, \"base64\"]"},
        {"data not Base64", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", accountJson("@@@@")}}}), "data:"},
        {"owner a number", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", {{"data", {ofOwner, "base64"}}, {"owner", 7}}}}}),
         "the account has no owner text"},
        {"an account of another owner", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", accountJson(tokenAccountData(mint, stranger, "77"))}}}),
         "the node listed a token account of another owner"},
        {"an account of another mint", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", accountJson(tokenAccountData(stranger, owner, "77"))}}}),
         "the node listed a token account of another mint"},
        {"a short record", "getTokenAccountsByOwner",
         context({{{"pubkey", stranger}, {"account", accountJson(crypto::base64Encode(std::vector<std::uint8_t>(100)))}}}),
         "invalid token account data: 100 bytes, 165 expected"},
    };
    // The node's answers are fixed when it is built, so each case gets its own node and its own
    // host.
    for (const Case& c : cases) {
        ScriptedAccounts node({{c.method, c.result}});
        SolHost host(node.url());
        json answer = host.call("doReadContract", {owner, mint, "SPL", "balanceOf", json({owner}).dump()});
        EXPECT_EQ(answer["Code"], 1) << c.what;
        // Searched for as a part of the message, because the table gives just the telling piece of
        // each text.
        EXPECT_NE(answer["Msg"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << answer.dump();
    }
    // The same listing, well formed, is read.
    ScriptedAccounts good({{"getTokenAccountsByOwner", context(listed)}});
    // The counterpart to the refusals: with the same keys and an unaltered entry the host reads
    // the account, so the cases above fail because of what each one changed.
    SolHost host(good.url());
    EXPECT_EQ(host.call("doReadContract", {owner, mint, "SPL", "getTokenAccount", json({owner}).dump()}),
              data(json({stranger, mint, owner, "77"}).dump()));
}

// A token account's balance is read only from an account a token program
// owns: another program's account of the same shape shows nothing.
TEST(SplHostileNode, ABalanceIsReadOnlyFromATokenProgramsAccount) {
    const std::string mint = newSolanaKeypair().at("publicKey");
    const std::string owner = newSolanaKeypair().at("publicKey");
    const std::string account = newSolanaKeypair().at("publicKey");
    const std::string record = tokenAccountData(mint, owner, "1000000000000000000");
    // The record is valid and the same in both halves of the test; the owning program alone
    // differs.
    const std::string otherProgram = "BPFLoaderUpgradeab1e11111111111111111111111";
    {
        ScriptedAccounts node({{"getAccountInfo", context(accountJson(record, otherProgram))}});
        SolHost host(node.url());
        json answer = host.call("doReadContract", {owner, mint, "SPL", "balanceOfAccount", json({account}).dump()});
        EXPECT_EQ(answer["Code"], 1);
        EXPECT_EQ(answer["Msg"], "Failed:account " + account + " is not owned by a token program but by " + otherProgram);
    }
    // The identical record under the default owner, the classic token program, is read with its
    // full amount.
    ScriptedAccounts node({{"getAccountInfo", context(accountJson(record))}});
    SolHost host(node.url());
    EXPECT_EQ(host.call("doReadContract", {owner, mint, "SPL", "balanceOfAccount", json({account}).dump()}),
              data(json({account, mint, owner, "1000000000000000000"}).dump()));
}

TEST(SplHostileNode, MintRecordsAreCheckedBeforeRegistering) {
    const std::string mint = newSolanaKeypair().at("publicKey");
    struct Case { const char* what; json result; std::string answer; };
    // A null value is how getAccountInfo reports an account that does not exist. In the last case
    // the mint's key also fills the owner field, since the refusal depends on the length: a token
    // account has 165 bytes, a mint 82.
    const Case cases[] = {
        {"no account", context(nullptr), "Failed:not found"},
        {"value a text", context("x"), "Failed:getAccountInfo: the account is not an object"},
        {"a token account", context(accountJson(tokenAccountData(mint, mint, "1"))),
         "Failed:invalid mint data: 165 bytes, 82 expected"},
    };
    for (const Case& c : cases) {
        ScriptedAccounts node({{"getAccountInfo", c.result}});
        SolHost host(node.url());
        json answer = host.call("doImportContract", {json{{"type", "SPL"}, {"address", mint}, {"name", "x"}}.dump()});
        EXPECT_EQ(answer["Msg"], c.answer) << c.what;
        // Checked after each refusal, so that a record that failed the check cannot have been
        // stored along the way.
        EXPECT_EQ(host.text("doGetContract", {}), R"({"contracts":null})") << c.what;
    }
}

}  // namespace
}  // namespace mistrova::testing
