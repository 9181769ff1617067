// Contract registry, deployment and calls through the bridge host, against a
// real development node and contracts compiled by the Solidity compiler.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/hex.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/http_test_server.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

// Drives the wallet host by named calls with text arguments and compares its answers with sources
// that do not depend on it: a development node, compiled contracts and call data encoded by a
// script. The fixture writes the contract files, starts the host, points it at the node and
// imports the dev key, in that order, because the tests build on all of it. They then deploy,
// read, invoke and register contracts, and compare the account's nonce where nothing may be sent.
// The last test replaces the node with an HTTP server that must receive no request.
constexpr const char* kPassword = "password1";
// The tests deploy nothing here, so a read returns no data and ends in Code 25. The leading zeros
// also put it first in a sorted listing.
constexpr const char* kNoCode = "0x00000000000000000000000000000000000c0de5";

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty text and
// no error, so a wrong name only shows up in the compile step.
std::string readSource(const std::string& name) {
    std::ifstream in(std::string(MISTROVA_FIXTURES_DIR) + "/contracts/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces existing content. The stream is closed before the function returns, so the host can
// read the complete file right after it.
void writeFile(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

// Compiled once for the whole build (the answers are kept in the test
// cache): the token, the collection, and the encodings a standard library
// gives for the calls the tests make.
struct Peers {
    // Keyed by contract name; each entry has the "abi" list, the creation code as "bin" and the
    // deployed code as "runtime", both hex without "0x".
    json compiled;
    // One entry per requested call, in the order asked; "data" is "0x", 8 digits of selector, then
    // the encoded arguments.
    json encoded;
};

Peers runPeers() {
    json sources = {{"TestToken.sol", readSource("TestToken.sol")}, {"TestNft.sol", readSource("TestNft.sol")}};
    // The three accessors below read the results by position 0, 1 and 2, so a new call belongs at
    // the end. The name f in the first is arbitrary, because supplyArgument cuts off the 10
    // characters of "0x" and selector and keeps only the argument.
    json calls = json::array({
        {{"signature", "f(uint256)"}, {"args", {"1500000"}}},
        {{"signature", "transfer(address,uint256)"}, {"args", {kDevAddress2, "2500000"}}},
        {{"signature", "transfer(address,uint256)"}, {"args", {kDevAddress2, "1"}}},
    });
    return Peers{runPeerScriptCached("compile-solidity.mjs", sources), runPeerScriptCached("abi-encode.mjs", calls)};
}

const Peers& sharedPeers() {
    // Built on the first call and kept for the rest of the process, so references into it stay
    // valid. If runPeers throws, the next call tries again.
    static const Peers peers = runPeers();
    return peers;
}

// The encoded constructor argument 1500000 (the call data without its selector).
std::string supplyArgument() { return sharedPeers().encoded[0]["data"].get<std::string>().substr(10); }
std::string transferInput() { return sharedPeers().encoded[1]["data"]; }
std::string transferOneInput() { return sharedPeers().encoded[2]["data"]; }

// Answers a JSON list, as the deployment calls expect, holding just the constructor's entry. A
// contract that declares no constructor gives "[]".
std::string constructorAbi(const std::string& contract) {
    json items = json::array();
    for (const json& item : sharedPeers().compiled[contract]["abi"]) {
        if (item["type"] == "constructor") items.push_back(item);
    }
    return items.dump();
}

// A node's "0x" quantity that fits 64 bits (gas and gas prices of the
// development node do).
unsigned __int128 hexQuantity(const json& quantity) {
    const std::string text = quantity.get<std::string>();
    // 18 characters are "0x" and 16 hex digits, the most that 64 bits hold; a longer text is
    // refused here with the quantity in the message.
    if (!text.starts_with("0x") || text.size() < 3 || text.size() > 18) throw std::runtime_error("quantity " + text);
    // "0x5208" gives 21000. The result is widened to 128 bits so that callers can multiply two
    // quantities without overflow.
    return std::stoull(text.substr(2), nullptr, 16);
}

// Wei as ether text: the point 18 places from the right, trailing zeros of
// the fraction dropped, "0" for none.
std::string etherText(unsigned __int128 wei) {
    // Digits are taken from the right and put in front. The loop runs at least once, so 0 gives
    // "0" and not an empty text.
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(wei % 10)));
        wei /= 10;
    } while (wei != 0);
    // Pads to 19 digits so that one is left before the point. 21000000000000 wei has 14 digits and
    // gets 5 zeros: the whole part is "0", the fraction "000021000000000000", and the text becomes
    // "0.000021".
    if (digits.size() <= 18) digits.insert(0, 19 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 18);
    std::string fraction = digits.substr(digits.size() - 18);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Without a fraction the point is left out as well, so one full ether reads "1" and not "1.".
    return fraction.empty() ? whole : whole + "." + fraction;
}

TEST(FeeText, IsWeiWithThePointEighteenPlacesLeft) {
    EXPECT_EQ(etherText(hexQuantity("0x3b9aca00") * hexQuantity("0x5208")), "0.000021");  // 1 gwei x 21000
    EXPECT_EQ(etherText(static_cast<unsigned __int128>(1500000000000000000ULL)), "1.5");
    // The smallest amount: 18 zeros are put in front of the single digit, and no zero can be
    // dropped from the end.
    EXPECT_EQ(etherText(1), "0.000000000000000001");
    EXPECT_EQ(etherText(0), "0");
}

// GoogleTest builds a new fixture for each test, so no test sees another's chain, registry or
// accounts. Members are destroyed in reverse order, which ends the host before its folders and its
// node go away.
class Contracts : public ::testing::Test {
protected:
    AnvilNode anvil;
    TempDir home;
    TempDir folder;
    std::unique_ptr<BridgeProcess> host;

    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests can rely on the
    // imported account.
    void SetUp() override {
        const Peers& p = sharedPeers();
        for (const char* name : {"TestToken", "TestNft"}) {
            writeFile(folder.str() + "/" + name + ".abi", p.compiled[name]["abi"].dump());
            // get() yields the bare hex digits; dump() would put quotes around them and the file
            // would no longer be plain hex.
            writeFile(folder.str() + "/" + name + ".bin", p.compiled[name]["bin"].get<std::string>());
        }
        host = std::make_unique<BridgeProcess>(home.str());
        // Both networks lead to the same node, so a token deployed once can also be read after a
        // switch to Polygon.
        configure({{"ethAddress", anvil.url()}, {"polAddress", anvil.url()}, {"language", "en"},
                   {"contractDir", folder.str()}});
        ASSERT_EQ(envelope("doImportAccount", {kPassword, "dev", kDevKey})["Code"], 0);
    }

    // The answer is not looked at: a refused setting only shows in the checks that follow.
    void configure(const json& settings) { host->callTexts("doConfig", {settings.dump()}); }
    // Gives the answer as raw text, for comparisons that must hold to the character.
    std::string call(const std::string& name, const std::vector<std::string>& args) {
        return host->callTexts(name, args).text();
    }
    // Throws if the answer is not JSON, so calls that may answer an empty text have to go through
    // call().
    json envelope(const std::string& name, const std::vector<std::string>& args) {
        return json::parse(call(name, args));
    }
    // The number of mined transactions of the dev account, as the node's hex text. Equal texts
    // before and after a group of refused calls show that none of them reached a block.
    std::string nonce() { return anvil.rpc("eth_getTransactionCount", {kDevAddress, "latest"}); }
    // Deploys a contract from the folder and answers its address.
    std::string deploy(const std::string& contract, const std::string& param) {
        // An empty param stands for a constructor without arguments, and the host then gets an
        // empty ABI text too.
        const std::string funcAbi = param.empty() ? "" : constructorAbi(contract);
        json answer = envelope("doDeployContract", {kDevAddress, contract + ".bin", kPassword, funcAbi, param});
        // EXPECT is needed here because ASSERT returns without a value, which does not compile in
        // a function that answers a string.
        EXPECT_EQ(answer["Code"], 0) << answer.dump();
        json receipt = anvil.minedReceipt(answer["Msg"]);
        // A reverted transaction is mined and has a receipt as well; only status 0x1 says that the
        // contract was created.
        EXPECT_EQ(receipt["status"], "0x1");
        return receipt["contractAddress"];
    }
    // The token with a supply of 1500000 base units (1.5 tokens), all the dev account's.
    std::string deployToken() { return deploy("TestToken", R"(["1500000"])"); }
    // The fee in ether of gas at gasPrice, both as the node wrote them, worked
    // out here rather than by the wallet's own parsing and unit helpers.
    static std::string fee(const json& gasPrice, const json& gas) {
        // Each factor fits 64 bits, so the product fits 128.
        const unsigned __int128 wei = hexQuantity(gasPrice) * hexQuantity(gas);
        return etherText(wei);
    }
};

TEST_F(Contracts, FolderListingsAndAbiSources) {
    auto names = [&](const std::string& fn) {
        // The message is itself JSON text inside the JSON answer, so it is parsed a second time.
        json list = json::parse(envelope(fn, {})["Msg"].get<std::string>());
        std::vector<std::string> out = list;
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names("doGetAbiFile"), (std::vector<std::string>{"TestNft.abi", "TestToken.abi"}));
    EXPECT_EQ(names("doGetBinFile"), (std::vector<std::string>{"TestNft.bin", "TestToken.bin"}));
    // The file was written by dump(), so this equality shows that the host returns its text
    // unchanged.
    EXPECT_EQ(envelope("doLoadABI", {"TestNft.abi"})["Msg"], sharedPeers().compiled["TestNft"]["abi"].dump());

    // Only plain names of the folder can be opened.
    writeFile(home.str() + "/secret.abi", "[]");
    // The absolute path names a file that exists, so its refusal cannot come from a missing file.
    // The answer is still the Code 20 that missing.abi gets.
    const std::vector<std::string> outside = {"../" + home.path().filename().string() + "/secret.abi", ".hidden", "",
                                              home.str() + "/secret.abi", "missing.abi"};
    for (const std::string& bad : outside) {
        EXPECT_EQ(envelope("doLoadABI", {bad})["Code"], 20) << bad;
    }
    // A pipe or a folder with a contract file's name is refused at once: a
    // pipe with no writer must not hold the host (and every later call).
    ASSERT_EQ(::mkfifo((folder.str() + "/pipe.abi").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path() / "dir.abi");
    for (const char* special : {"pipe.abi", "dir.abi"}) {
        const json answer = envelope("doLoadABI", {special});
        EXPECT_EQ(answer["Code"], 20) << special;
        EXPECT_NE(answer["Msg"].get<std::string>().find("not a plain file"), std::string::npos) << answer.dump();
    }
    // A good file loads right after the refusals, which shows that neither of them left the host
    // waiting.
    EXPECT_EQ(envelope("doLoadABI", {"TestNft.abi"})["Code"], 0);

    TempDir empty;
    configure({{"contractDir", empty.str()}});
    // With no match the two listings differ: ABI files give the text "null", bin files an empty
    // text. The names helper above could not parse the latter.
    EXPECT_EQ(call("doGetAbiFile", {}), R"({"Code":0,"Msg":"null"})");
    EXPECT_EQ(call("doGetBinFile", {}), R"({"Code":0,"Msg":""})");

    // An empty setting means no folder at all and gives Code 28, unlike the empty folder before,
    // which is a success.
    configure({{"contractDir", ""}});
    const std::string notSet = R"({"Code":28,"Msg":"The contract file directory has not been configured yet. )"
                               R"(It can be set in System->System Configuration."})";
    EXPECT_EQ(call("doGetAbiFile", {}), notSet);
    EXPECT_EQ(call("doGetBinFile", {}), notSet);
    EXPECT_EQ(envelope("doLoadABI", {"ERC20"})["Code"], 0);  // built in: no folder needed
    EXPECT_EQ(envelope("doLoadABI", {"TestNft.abi"})["Code"], 20);
}

TEST_F(Contracts, DeployLandsWithTheEncodedConstructorArgument) {
    const Peers& p = sharedPeers();
    const std::string bin = p.compiled["TestToken"]["bin"];
    const std::string creation = "0x" + bin + supplyArgument();
    // Price and estimate are read before anything is deployed, because a new block can change the
    // node's gas price and the expected fee would no longer match.
    const json gasPrice = anvil.rpc("eth_gasPrice");
    const json estimate = anvil.rpc("eth_estimateGas", {{{"from", kDevAddress}, {"input", creation}, {"gasPrice", gasPrice}}});

    json estimated = envelope("doDeployEstimate", {kDevAddress, "TestToken.bin", constructorAbi("TestToken"), R"(["1500000"])"});
    EXPECT_EQ(estimated, json({{"Code", 0}, {"Msg", fee(gasPrice, estimate)}}));

    json sent = envelope("doDeployContract", {kDevAddress, "TestToken.bin", kPassword, constructorAbi("TestToken"), R"(["1500000"])"});
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    const std::string hash = sent["Msg"];
    // "0x" and the 64 hex digits of a 32-byte hash.
    EXPECT_EQ(hash.size(), 66u);
    json tx = anvil.rpc("eth_getTransactionByHash", {hash});
    EXPECT_EQ(tx["input"], creation);
    EXPECT_EQ(tx["gas"], estimate);  // exactly the node's estimate
    // A transaction without a recipient is what makes the node create a contract.
    EXPECT_TRUE(tx["to"].is_null());
    json receipt = anvil.minedReceipt(hash);
    // The chain keeps the code that the constructor returns, not the creation code that was sent,
    // hence the comparison with "runtime".
    EXPECT_EQ(anvil.rpc("eth_getCode", {receipt["contractAddress"], "latest"}), "0x" + p.compiled["TestToken"]["runtime"].get<std::string>());
}

TEST_F(Contracts, RefusedDeploymentsSendNothing) {
    const std::string before = nonce();
    EXPECT_EQ(call("doDeployContract", {kDevAddress, "TestToken.bin", "wrong", constructorAbi("TestToken"), R"(["1"])"}),
              R"({"Code":1,"Msg":"could not decrypt key with given password"})");

    // TestNft takes no constructor arguments, so the empty ABI and parameter texts below are right
    // and only the file content can cause Code 21. A line end or a "0x" prefix is enough for that.
    writeFile(folder.str() + "/LineEnd.bin", sharedPeers().compiled["TestNft"]["bin"].get<std::string>() + "\n");
    writeFile(folder.str() + "/Prefixed.bin", "0x" + sharedPeers().compiled["TestNft"]["bin"].get<std::string>());
    for (const char* file : {"LineEnd.bin", "Prefixed.bin"}) {
        EXPECT_EQ(envelope("doDeployContract", {kDevAddress, file, kPassword, "", ""})["Code"], 21) << file;
        EXPECT_EQ(envelope("doDeployEstimate", {kDevAddress, file, "", ""})["Code"], 21) << file;
    }
    struct Case { std::vector<std::string> args; std::string answer; };
    // The first three give a one-input constructor an empty list, no list at all, and a fraction
    // for an integer. The fourth breaks the ABI text itself, and the two after it leave out the
    // file name and the password.
    const Case cases[] = {
        {{kDevAddress, "TestToken.bin", kPassword, constructorAbi("TestToken"), "[]"},
         R"({"Code":24,"Msg":"Failed to assemble abi parameters:0 argument texts for 1 inputs"})"},
        {{kDevAddress, "TestToken.bin", kPassword, constructorAbi("TestToken"), ""},
         R"({"Code":24,"Msg":"Failed to assemble abi parameters:the arguments are not a JSON list of texts"})"},
        {{kDevAddress, "TestToken.bin", kPassword, constructorAbi("TestToken"), R"(["1.5"])"},
         R"({"Code":24,"Msg":"Failed to assemble abi parameters:supply: invalid integer \"1.5\""})"},
        {{kDevAddress, "TestToken.bin", kPassword, "[{", R"(["1"])"},
         R"({"Code":24,"Msg":"Failed to assemble abi parameters:invalid ABI: invalid JSON text"})"},
        {{kDevAddress, "", kPassword, "", ""}, R"({"Code":19,"Msg":"Parameter error"})"},
        {{kDevAddress, "TestToken.bin", "", "", ""}, R"({"Code":19,"Msg":"Parameter error"})"},
        {{"0x6e47e3ab25c6c7c9cde24d6b8f0e04240bff6529", "TestToken.bin", kPassword, "", ""}, ""},
    };
    // Compared as raw text because the last case expects an empty answer, which envelope() could
    // not parse. The failure message prints args[4], so each case needs five arguments.
    for (const Case& c : cases) EXPECT_EQ(call("doDeployContract", c.args), c.answer) << c.args[4];
    EXPECT_EQ(envelope("doDeployContract", {kDevAddress, "../TestToken.bin", kPassword, "", ""})["Code"], 20);
    EXPECT_EQ(nonce(), before);
}

TEST_F(Contracts, RegistryPerNetwork) {
    const std::string token = deployToken();  // lowercase, as the node reports it
    // Asks the host again at each use, so every check sees the registry as it is at that moment.
    auto listed = [&] { return json::parse(call("doGetContract", {})); };
    auto import = [&](const std::string& type, const std::string& address, const std::string& name) {
        json request = {{"type", type}, {"address", address}, {"name", name}, {"from", kDevAddress}};
        return call("doImportContract", {request.dump()});
    };
    EXPECT_EQ(import("ERC20", token, ""), R"({"Code":0,"Msg":"Success"})");
    // The request had an empty name, so the one listed here was read from the contract.
    EXPECT_EQ(listed(), json::parse(R"({"contracts":[{"type":"ERC20","address":")" + token + R"(","name":"Test Token"}]})"));

    ASSERT_EQ(envelope("doChangeNet", {"Polygon"})["Code"], 0);
    EXPECT_EQ(call("doGetContract", {}), R"({"contracts":null})");
    // The same address is stored again under the other network with its own name, and the Ethereum
    // entry must keep the old one, as checked further down.
    EXPECT_EQ(import("ERC20", token, "on polygon"), R"({"Code":0,"Msg":"Success"})");
    EXPECT_EQ(listed()["contracts"].size(), 1u);
    EXPECT_EQ(listed()["contracts"][0]["name"], "on polygon");

    ASSERT_EQ(envelope("doChangeNet", {"Pharos"})["Code"], 0);
    EXPECT_EQ(call("doGetContract", {}), R"({"contracts":null})");

    ASSERT_EQ(envelope("doChangeNet", {"Ethereum"})["Code"], 0);
    EXPECT_EQ(listed()["contracts"][0]["name"], "Test Token");
    // Another spelling of the same address is another entry; deletion takes the exact text.
    std::string upper = token;
    // Starts behind "0x", so only the digits change. Uppercase letters have lower character codes
    // than lowercase ones, which is why this spelling is listed first.
    std::transform(upper.begin() + 2, upper.end(), upper.begin() + 2, ::toupper);
    EXPECT_EQ(import("Other", upper, "<b>x</b>"), R"({"Code":0,"Msg":"Success"})");
    EXPECT_EQ(listed()["contracts"].size(), 2u);
    EXPECT_EQ(call("doDeleteContract", {upper}), R"({"Code":0,"Msg":"Success"})");
    EXPECT_EQ(listed()["contracts"].size(), 1u);
    EXPECT_EQ(listed()["contracts"][0]["address"], token);
    EXPECT_EQ(call("doDeleteContract", {upper}), R"({"Code":0,"Msg":"Success"})");  // already gone

    // "Other" has no built-in ABI: the string the contract returns is still decoded.
    EXPECT_EQ(import("Other", upper, ""), R"({"Code":0,"Msg":"Success"})");
    json other = listed()["contracts"][0];  // "0X…" sorts before "0x…"
    EXPECT_EQ(other["address"], upper);
    EXPECT_EQ(other["name"], "Test Token");

    // Valid JSON is not enough: the request must be an object, and its name a text.
    EXPECT_EQ(envelope("doImportContract", {"[1]"})["Code"], 19);
    EXPECT_EQ(envelope("doImportContract", {R"({"name":5})"})["Code"], 19);

    // Without a node the entry is stored with an empty name.
    configure({{"ethAddress", ""}});
    EXPECT_EQ(import("ERC20", kNoCode, ""), R"({"Code":0,"Msg":"Success"})");
    // The token in both spellings and the new address.
    EXPECT_EQ(listed()["contracts"].size(), 3u);
    EXPECT_EQ(listed()["contracts"][0], json({{"type", "ERC20"}, {"address", kNoCode}, {"name", ""}}));  // 0x0… sorts first
}

TEST_F(Contracts, ReadsScaleOnlyWithTheBuiltInTokenAbi) {
    const std::string token = deployToken();
    // A braced list of plain texts becomes a JSON array, here with one element, which is the
    // argument form the host takes.
    const std::string owner = json({kDevAddress}).dump();
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "balanceOf", owner}), R"({"Code":0,"Msg":"[\"1.5\"]"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "totalSupply", "[]"}), R"({"Code":0,"Msg":"[\"1.5\"]"})");
    // Same contract, same function and same balance of 1500000 units: with 6 decimals the built-in
    // ABI shows 1.5, while the ABI from a file leaves the number as the contract returned it.
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "TestToken.abi", "balanceOf", owner}),
              R"({"Code":0,"Msg":"[\"1500000\"]"})");
    // For a function without inputs an empty argument text does as well as "[]".
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "TestToken.abi", "decimals", ""}), R"({"Code":0,"Msg":"[\"6\"]"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "name", "[]"}), R"({"Code":0,"Msg":"[\"Test Token\"]"})");

    // A call to an address without code succeeds on the node but returns no data, which the host
    // must not show as a balance of 0.
    EXPECT_EQ(call("doReadContract", {kDevAddress, kNoCode, "ERC20", "balanceOf", owner}),
              R"({"Code":25,"Msg":"Failed to call contract:result null"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "balanceOf", "[]"}),
              R"({"Code":24,"Msg":"Failed to assemble abi parameters:0 argument texts for 1 inputs"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "noSuchFunction", "[]"}), R"({"Code":1,"Msg":"Failed"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "Missing.abi", "balanceOf", owner}),
              R"({"Code":26,"Msg":"Failed to parse ABI file"})");
    writeFile(folder.str() + "/Broken.abi", "{not an abi");
    // An unreadable file adds the parser's reason to the message; the missing one above has the
    // bare text.
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "Broken.abi", "balanceOf", owner}),
              R"({"Code":26,"Msg":"Failed to parse ABI file:invalid ABI: invalid JSON text"})");

    // The inner dump() makes the text of the message, the outer one escapes its quotes. The
    // library sorts object keys, so the result can be compared as text.
    EXPECT_EQ(call("doGetContractBalance", {"ERC20", token, kDevAddress}),
              json({{"Code", 0}, {"Msg", json({{"Address", kDevAddress}, {"Balance", "1.5"}}).dump()}}).dump());
    // "Other" is neither a built-in ABI nor a file in the folder, so there is nothing to decode
    // the balance with.
    EXPECT_EQ(call("doGetContractBalance", {"Other", token, kDevAddress}), R"({"Code":26,"Msg":"Failed to parse ABI file"})");
    EXPECT_EQ(envelope("doGetContractBalance", {"ERC20", kNoCode, kDevAddress})["Code"], 25);
}

TEST_F(Contracts, InvokeTransfersScaledAmountsAndBools) {
    // The supply is exactly the 2.5 tokens sent below, so the sender ends at 0 and the overdrawn
    // transfer further down is sure to revert.
    const std::string token = deploy("TestToken", R"(["2500000"])");
    const std::string transfer = json({kDevAddress2, "2.5"}).dump();
    json sent = envelope("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", transfer, kPassword});
    ASSERT_EQ(sent["Code"], 0) << sent.dump();
    const std::string hash = sent["Msg"];
    json tx = anvil.rpc("eth_getTransactionByHash", {hash});
    // 2.5 with 6 decimals is 2500000, the amount in the separately encoded call data.
    EXPECT_EQ(tx["input"], transferInput());
    EXPECT_EQ(anvil.minedReceipt(hash)["status"], "0x1");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "TestToken.abi", "balanceOf", json({kDevAddress2}).dump()}),
              R"({"Code":0,"Msg":"[\"2500000\"]"})");
    EXPECT_EQ(call("doReadContract", {kDevAddress, token, "ERC20", "balanceOf", json({kDevAddress}).dump()}),
              R"({"Code":0,"Msg":"[\"0\"]"})");

    const std::string before = nonce();
    EXPECT_EQ(call("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "abc"}).dump(), kPassword}),
              R"({"Code":1,"Msg":"Failed:bad number"})");
    // The sender holds nothing now, but a transfer of 0 does not revert, so the password is the
    // only thing wrong with this call.
    EXPECT_EQ(call("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "0"}).dump(), "wrong"}),
              R"({"Code":16,"Msg":"Failed to sign transaction:could not decrypt key with given password"})");
    // A recipient one digit short would pay another address.
    json shortRecipient = envelope("doInvokeContract", {kDevAddress, token, "ERC20", "transfer",
                                                        json({std::string(kDevAddress2).substr(0, 41), "1"}).dump(), kPassword});
    EXPECT_EQ(shortRecipient["Code"], 24);
    json overdrawn = envelope("doInvokeContract", {kDevAddress, token, "ERC20", "transfer", json({kDevAddress2, "1"}).dump(), kPassword});
    EXPECT_EQ(overdrawn["Code"], 22);  // the call reverts: nothing to send
    // Checked before the next deployment, which raises the nonce itself.
    EXPECT_EQ(nonce(), before);

    const std::string nft = deploy("TestNft", "");
    const std::string approval = json({kDevAddress2, "true"}).dump();
    json approved = envelope("doInvokeContract", {kDevAddress, nft, "ERC721", "setApprovalForAll", approval, kPassword});
    ASSERT_EQ(approved["Code"], 0) << approved.dump();
    EXPECT_EQ(anvil.minedReceipt(approved["Msg"])["status"], "0x1");
    EXPECT_EQ(call("doReadContract", {kDevAddress, nft, "ERC721", "isApprovedForAll", json({kDevAddress, kDevAddress2}).dump()}),
              R"({"Code":0,"Msg":"[\"true\"]"})");
    // Token 1 belongs to the deploying account without any further call, so the constructor hands
    // it out. Its balance of 1 below is a count and is not scaled.
    EXPECT_EQ(call("doReadContract", {kDevAddress, nft, "ERC721", "ownerOf", R"(["1"])"}),
              json({{"Code", 0}, {"Msg", json({kDevAddress}).dump()}}).dump());
    EXPECT_EQ(call("doGetContractBalance", {"ERC721", nft, kDevAddress}),
              json({{"Code", 0}, {"Msg", json({{"Address", kDevAddress}, {"Balance", "1"}}).dump()}}).dump());
    // No decimals() to read: the built-in token ABI shows no amount rather than base units.
    EXPECT_EQ(envelope("doReadContract", {kDevAddress, nft, "ERC20", "balanceOf", json({kDevAddress}).dump()})["Code"], 25);
}

TEST_F(Contracts, InvokeEstimateIsUnscaled) {
    const std::string token = deployToken();
    json funcAbi = json::array();
    for (const json& item : sharedPeers().compiled["TestToken"]["abi"]) {
        // value() supplies an empty text for entries without a name, such as the constructor,
        // where plain indexing of a const object would be undefined.
        if (item.value("name", "") == "transfer") funcAbi.push_back(item);
    }
    const json gasPrice = anvil.rpc("eth_gasPrice");
    // The call data carries the amount 1 as one base unit; scaled by 6 decimals it would be
    // 1000000 and the estimates could differ.
    const json gas = anvil.rpc("eth_estimateGas", {{{"from", kDevAddress}, {"to", token}, {"input", transferOneInput()}}});
    EXPECT_EQ(envelope("doInvokeEstimate", {kDevAddress, token, funcAbi.dump(), json({kDevAddress2, "1"}).dump()}),
              json({{"Code", 0}, {"Msg", fee(gasPrice, gas)}}));
    // Without scaling 1.5 is no integer and fails in the encoding. 9999999 encodes well but
    // exceeds the supply of 1500000, so the node's estimate reverts.
    EXPECT_EQ(envelope("doInvokeEstimate", {kDevAddress, token, funcAbi.dump(), json({kDevAddress2, "1.5"}).dump()})["Code"], 24);
    EXPECT_EQ(envelope("doInvokeEstimate", {kDevAddress, token, funcAbi.dump(), json({kDevAddress2, "9999999"}).dump()})["Code"], 22);
    // This account was not imported. The argument list is wrong too, yet Code 27 comes back, so
    // the account is looked up first.
    EXPECT_EQ(call("doInvokeEstimate", {kDevAddress2, token, funcAbi.dump(), "[]"}),
              std::string(R"({"Code":27,"Msg":"The account cannot be found:)") + kDevAddress2 + "\"}");
}

// Failures that need no node are answered before the node hears anything.
TEST(ContractsWithoutNodeRequests, RefusalsComeFirst) {
    // Answers 500 to whatever it is asked and keeps the requests, so a check that came too late
    // would show up in the list read at the end.
    HttpTestServer node([](const std::string&) { return HttpReply{500, "{}"}; });
    TempDir home;
    BridgeProcess host(home.str());
    host.callTexts("doConfig", {json({{"ethAddress", node.url()}, {"language", "en"}}).dump()});
    ASSERT_EQ(json::parse(host.callTexts("doImportAccount", {kPassword, "dev", kDevKey}).text())["Code"], 0);
    const std::string token = "0x5FbDB2315678afecb367f032d93F642f64180aa3";
    const std::string args = json({kDevAddress2, "1"}).dump();
    struct Case { std::vector<std::string> args; std::string answer; };
    // In order: no password, an account that was not imported, one argument for two inputs, and a
    // contract address one digit short.
    const Case cases[] = {
        {{kDevAddress, token, "ERC20", "transfer", args, ""}, R"({"Code":19,"Msg":"Parameter error"})"},
        {{kDevAddress2, token, "ERC20", "transfer", args, kPassword},
         std::string(R"({"Code":27,"Msg":"The account cannot be found:)") + kDevAddress2 + "\"}"},
        {{kDevAddress, token, "ERC20", "transfer", R"(["0x70997970C51812dc3A010C7d01b50e0d17dc79C8"])", kPassword},
         R"({"Code":24,"Msg":"Failed to assemble abi parameters:1 argument texts for 2 inputs"})"},
        {{kDevAddress, token.substr(0, 41), "ERC20", "transfer", args, kPassword},
         R"({"Code":19,"Msg":"Parameter error:)"},
    };
    for (const Case& c : cases) {
        const std::string answer = host.callTexts("doInvokeContract", c.args).text();
        // Only the start is compared, because the answer to the short address goes on after the
        // colon.
        EXPECT_EQ(answer.substr(0, c.answer.size()), c.answer);
    }
    // No contract folder is configured here, so the file cannot be found and Code 20 comes before
    // any contact with the node.
    EXPECT_EQ(json::parse(host.callTexts("doDeployContract", {kDevAddress, "x.bin", kPassword, "", ""}).text())["Code"], 20);
    // The streamed part is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(node.requests().empty()) << node.requests().front();
}

}  // namespace
}  // namespace mistrova::testing
