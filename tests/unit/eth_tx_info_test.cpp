// The lookup answer keeps one fixed set of keys and encodings, whatever a
// node adds or however it spells its numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ethchain/ether_units.h"
#include "ethchain/tx_info.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;

std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(TxInfo, DynamicFeeTransactionHasNoGasPriceAndNormalisedEncodings) {
    json node = json::parse(R"({
        "type":"0x02","chainId":"0x7a69","nonce":"0x0","to":"0x70997970C51812dc3A010C7d01b50e0d17dc79C8",
        "gas":"0x5208","gasPrice":"0x3b9aca00","maxPriorityFeePerGas":"0x1","maxFeePerGas":"0x0077359400",
        "value":"0x14d1120d7b160000","input":"0x","accessList":[],"v":"0x1","r":"0xAB","s":"0x00cd",
        "yParity":"0x1","hash":"0xABCD","blockHash":"0x1","from":"0x2"})");
    auto tx = transactionObject(node);
    EXPECT_EQ(keysOf(tx), (std::vector<std::string>{"type", "chainId", "nonce", "to", "gas", "gasPrice",
        "maxPriorityFeePerGas", "maxFeePerGas", "value", "input", "accessList", "v", "r", "s", "yParity", "hash"}));
    EXPECT_EQ(tx["type"], "0x2");
    EXPECT_TRUE(tx["gasPrice"].is_null());
    EXPECT_EQ(tx["maxFeePerGas"], "0x77359400");
    EXPECT_EQ(tx["to"], "0x70997970c51812dc3a010c7d01b50e0d17dc79c8");
    EXPECT_EQ(tx["s"], "0xcd");
    EXPECT_EQ(tx["hash"], "0xabcd");
}

TEST(TxInfo, LegacyCreationKeepsGasPriceAndNullsTheDynamicFees) {
    json node = json::parse(R"({"type":"0x0","nonce":"0x5","to":null,"gas":"0x10","gasPrice":"0x2",
        "value":"0x0","input":"0x6080","v":"0x1b","r":"0x1","s":"0x2","hash":"0x01"})");
    auto tx = transactionObject(node);
    EXPECT_EQ(keysOf(tx), (std::vector<std::string>{"type", "nonce", "to", "gas", "gasPrice",
        "maxPriorityFeePerGas", "maxFeePerGas", "value", "input", "v", "r", "s", "hash"}));
    EXPECT_TRUE(tx["to"].is_null());
    EXPECT_EQ(tx["gasPrice"], "0x2");
    EXPECT_TRUE(tx["maxFeePerGas"].is_null());
}

TEST(TxInfo, ReceiptLeavesOutEmptyFieldsAndFillsTheRest) {
    json node = json::parse(R"({"type":"0x0","status":"0x1","cumulativeGasUsed":"0x5208","logsBloom":"0x00",
        "logs":[{"address":"0xAA","topics":["0xBB"],"data":"0x","blockNumber":"0x01","transactionHash":"0xcc",
                 "transactionIndex":"0x0","blockHash":"0xdd","logIndex":"0x0","removed":false}],
        "transactionHash":"0xcc","contractAddress":null,"gasUsed":"0x5208","effectiveGasPrice":"0x1",
        "blockHash":"0xdd","blockNumber":"0x01","transactionIndex":"0x0","from":"0x1"})");
    auto read = receiptObject(node);
    ASSERT_TRUE(read) << read.error().message;
    const auto& receipt = *read;
    EXPECT_EQ(keysOf(receipt), (std::vector<std::string>{"root", "status", "cumulativeGasUsed", "logsBloom",
        "logs", "transactionHash", "contractAddress", "gasUsed", "effectiveGasPrice", "blockHash",
        "blockNumber", "transactionIndex"}));
    EXPECT_EQ(receipt["root"], "0x");
    EXPECT_EQ(receipt["contractAddress"], "0x0000000000000000000000000000000000000000");
    EXPECT_EQ(receipt["blockNumber"], "0x1");
    EXPECT_EQ(receipt["logs"][0]["address"], "0xaa");
    EXPECT_EQ(keysOf(receipt["logs"][0]).size(), 9u);

    auto info = txinfo(json::object({{"type", "0x2"}}), std::nullopt);
    ASSERT_TRUE(info);
    EXPECT_TRUE((*info)["TransactionReceipt"].is_null());
}

// A node's answer of the wrong shape is a failure text or an unreadable
// receipt, never an exception out of the lookup.
TEST(TxInfo, AnswersOfTheWrongShapeFailCleanly) {
    for (const json& tx : {json(1), json("0x1"), json::array(), json(true)}) {
        auto info = txinfo(tx, std::nullopt);
        ASSERT_FALSE(info) << tx.dump();
        EXPECT_EQ(info.error().message, "invalid transaction: not an object");
    }
    const json tx = json::object({{"type", "0x2"}});
    const json badReceipts[] = {
        json(1),
        json::parse(R"({"logs":[{"removed":"x"}]})"),
        json::parse(R"({"logs":[1]})"),
        json::parse(R"({"logs":"0x"})"),
    };
    for (const json& receipt : badReceipts) {
        EXPECT_FALSE(receiptObject(receipt)) << receipt.dump();
        auto info = txinfo(tx, receipt);
        ASSERT_TRUE(info) << receipt.dump();
        EXPECT_TRUE((*info)["TransactionReceipt"].is_null()) << receipt.dump();
    }
    // Members of another type than a quantity or text pass through as they are.
    auto odd = txinfo(json::parse(R"({"type":"0x2","nonce":[1],"to":{"a":1},"value":12})"), std::nullopt);
    ASSERT_TRUE(odd);
    EXPECT_EQ((*odd)["Transaction"]["value"], 12);
}

TEST(EtherUnits, ExactConversions) {
    struct Case { const char* ether; const char* wei; };
    const Case cases[] = {
        {"1.5", "1500000000000000000"}, {"0.01", "10000000000000000"}, {"2", "2000000000000000000"},
        {".5", "500000000000000000"},   {"0.0", "0"}, {"0", "0"},
        // Leading zeros are decimal zeros, never an octal prefix.
        {"01", "1000000000000000000"},  {"00.5", "500000000000000000"}, {"007", "7000000000000000000"},
        {"010", "10000000000000000000"}, {"08", "8000000000000000000"}, {"00", "0"}, {"000.000", "0"},
        {"0.000000000000000001", "1"},
        {"115792089237316195423570985008687907853269984665640564039457.584007913129639935",
         "115792089237316195423570985008687907853269984665640564039457584007913129639935"},
    };
    for (const Case& c : cases) {
        auto wei = etherTowei(c.ether);
        ASSERT_TRUE(wei) << c.ether;
        EXPECT_EQ(wei->str(), c.wei) << c.ether;
    }
    for (const char* bad : {"abc", "1.0000000000000000001", "-1", "+1", "1e3", "", " 1", "1 ", "1,5", "0x10",
                            "\xef\xbc\x91",
                            "115792089237316195423570985008687907853269984665640564039457.584007913129639936"}) {
        EXPECT_FALSE(etherTowei(bad)) << bad;
    }
    EXPECT_EQ(weiToether(1000), "0.000000000000001");
    EXPECT_EQ(weiToether(0), "0");
}

}  // namespace
}  // namespace mistrova::ethchain
