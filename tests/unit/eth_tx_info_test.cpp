// The lookup answer keeps one fixed set of keys and encodings, whatever a
// node adds or however it spells its numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ethchain/ether_units.h"
#include "ethchain/tx_info.h"

namespace mistrova::ethchain {
namespace {

using nlohmann::json;

// Checks how a node's transaction and receipt JSON is turned into the answer of a lookup, and how
// ether amounts convert to and from wei. Hand-written node objects go through transactionObject
// and receiptObject alone, then through txinfo, which joins the two and also compares the hash
// with the one asked for. The key lists are compared as ordered vectors, so a moved key fails a
// test just as a missing or extra one does. A bad transaction must fail the lookup with an exact
// message, while a bad receipt only becomes null.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The same 32 bytes in three forms: capital digits as a node might send them, the lower case
// expected back, and the raw hash handed to txinfo as the one asked for. kOtherHash is equally
// well formed, so only a comparison can reject it.
const std::string kHashUpper = "0x" + std::string(64, 'A');
const std::string kHash = "0x" + std::string(64, 'a');
const std::string kOtherHash = "0x" + std::string(64, 'c');
const crypto::Hash32 kAsked = [] { crypto::Hash32 h; h.fill(0xaa); return h; }();

// The parsed input is a plain json object, which sorts its keys, so the expected order can only
// come from transactionObject. The node's blockHash and from must not appear in the result.
TEST(TxInfo, DynamicFeeTransactionHasNoGasPriceAndNormalisedEncodings) {
    json node = json::parse(R"({
        "type":"0x02","chainId":"0x7a69","nonce":"0x0","to":"0x70997970C51812dc3A010C7d01b50e0d17dc79C8",
        "gas":"0x5208","gasPrice":"0x3b9aca00","maxPriorityFeePerGas":"0x1","maxFeePerGas":"0x0077359400",
        "value":"0x14d1120d7b160000","input":"0x","accessList":[],"v":"0x1","r":"0xAB","s":"0x00cd",
        "yParity":"0x1","blockHash":"0x1","from":"0x2"})");
    node["hash"] = kHashUpper;
    auto read = transactionObject(node);
    ASSERT_TRUE(read) << read.error().message;
    auto& tx = *read;
    EXPECT_EQ(keysOf(tx), (std::vector<std::string>{"type", "chainId", "nonce", "to", "gas", "gasPrice",
        "maxPriorityFeePerGas", "maxFeePerGas", "value", "input", "accessList", "v", "r", "s", "yParity", "hash"}));
    EXPECT_EQ(tx["type"], "0x2");
    // The node did send a gasPrice, but for type 0x2 the key stays and its value is dropped.
    EXPECT_TRUE(tx["gasPrice"].is_null());
    // Leading zeros go: 0x0077359400 becomes 0x77359400, just as type 0x02 becomes 0x2.
    EXPECT_EQ(tx["maxFeePerGas"], "0x77359400");
    EXPECT_EQ(tx["to"], "0x70997970c51812dc3a010c7d01b50e0d17dc79c8");
    EXPECT_EQ(tx["s"], "0xcd");
    EXPECT_EQ(tx["hash"], kHash);
}

// The two dynamic fee keys are added as null although the input lacks them, whereas chainId,
// accessList and yParity stay absent when the node leaves them out.
TEST(TxInfo, LegacyCreationKeepsGasPriceAndNullsTheDynamicFees) {
    json node = json::parse(R"({"type":"0x0","nonce":"0x5","to":null,"gas":"0x10","gasPrice":"0x2",
        "value":"0x0","input":"0x6080","v":"0x1b","r":"0x1","s":"0x2"})");
    node["hash"] = kHash;
    auto read = transactionObject(node);
    ASSERT_TRUE(read) << read.error().message;
    auto& tx = *read;
    EXPECT_EQ(keysOf(tx), (std::vector<std::string>{"type", "nonce", "to", "gas", "gasPrice",
        "maxPriorityFeePerGas", "maxFeePerGas", "value", "input", "v", "r", "s", "hash"}));
    EXPECT_TRUE(tx["to"].is_null());
    EXPECT_EQ(tx["gasPrice"], "0x2");
    EXPECT_TRUE(tx["maxFeePerGas"].is_null());
}

// Builds a receipt that is accepted but not yet normalised: no root, a null contractAddress, block
// numbers with a leading zero and a log address in capitals. Tests break one member of a fresh
// copy at a time.
json receiptFor(const std::string& txHash) {
    const std::string address = "0x" + std::string(40, 'A');
    const std::string other = "0x" + std::string(64, 'd');
    json receipt = json::parse(R"({"type":"0x0","status":"0x1","cumulativeGasUsed":"0x5208","logsBloom":"0x00",
        "contractAddress":null,"gasUsed":"0x5208","effectiveGasPrice":"0x1",
        "blockNumber":"0x01","transactionIndex":"0x0","from":"0x1"})");
    receipt["logs"] = json::array({{{"address", address}, {"topics", {other}}, {"data", "0x"}, {"blockNumber", "0x01"},
                                    {"transactionHash", txHash}, {"transactionIndex", "0x0"}, {"blockHash", other},
                                    {"logIndex", "0x0"}, {"removed", false}}});
    receipt["transactionHash"] = txHash;
    receipt["blockHash"] = other;
    return receipt;
}

// The missing root is filled with 0x and the null contractAddress with the zero address, while the
// node's type and from are left out.
TEST(TxInfo, ReceiptLeavesOutEmptyFieldsAndFillsTheRest) {
    auto read = receiptObject(receiptFor(kHash));
    ASSERT_TRUE(read) << read.error().message;
    const auto& receipt = *read;
    EXPECT_EQ(keysOf(receipt), (std::vector<std::string>{"root", "status", "cumulativeGasUsed", "logsBloom",
        "logs", "transactionHash", "contractAddress", "gasUsed", "effectiveGasPrice", "blockHash",
        "blockNumber", "transactionIndex"}));
    EXPECT_EQ(receipt["root"], "0x");
    EXPECT_EQ(receipt["contractAddress"], "0x0000000000000000000000000000000000000000");
    EXPECT_EQ(receipt["blockNumber"], "0x1");
    EXPECT_EQ(receipt["logs"][0]["address"], "0x" + std::string(40, 'a'));
    EXPECT_EQ(keysOf(receipt["logs"][0]).size(), 9u);

    // A transaction without a receipt is still a successful lookup.
    auto info = txinfo(json::object({{"type", "0x2"}, {"hash", kHash}}), std::nullopt, kAsked);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_TRUE((*info)["TransactionReceipt"].is_null());
    auto withReceipt = txinfo(json::object({{"type", "0x2"}, {"hash", kHash}}), receiptFor(kHash), kAsked);
    ASSERT_TRUE(withReceipt);
    EXPECT_EQ((*withReceipt)["TransactionReceipt"]["transactionHash"], kHash);
}

// A node's answer of the wrong shape, or about another transaction, is a
// failure text or an unreadable receipt: never an exception out of the
// lookup, and never shown as the node's word.
TEST(TxInfo, AnswersOfTheWrongShapeFailCleanly) {
    for (const json& tx : {json(1), json("0x1"), json::array(), json(true)}) {
        auto info = txinfo(tx, std::nullopt, kAsked);
        ASSERT_FALSE(info) << tx.dump();
        EXPECT_EQ(info.error().message, "invalid transaction: not an object");
    }
    const json good = json::object({{"type", "0x2"}, {"hash", kHash}, {"value", "0x1"}});
    struct TxCase { const char* key; json value; const char* error; };
    // Each row overwrites or adds one member of the good transaction. The long value is a 1
    // followed by 64 zero digits, which is 2^256 and one more than 256 bits hold. A short hash is
    // a shape error, but a null hash gets the same message as another transaction's hash.
    const TxCase txCases[] = {
        {"value", 1, "invalid transaction: \"value\" is not a quantity"},
        {"value", "0x1" + std::string(64, '0'), "invalid transaction: \"value\" is not a quantity"},
        {"nonce", json::array({1}), "invalid transaction: \"nonce\" is not a quantity"},
        {"to", 5, "invalid transaction: \"to\" is not an address"},
        {"to", "0x12", "invalid transaction: \"to\" is not an address"},
        {"to", json::object({{"a", 1}}), "invalid transaction: \"to\" is not an address"},
        {"input", "0xzz", "invalid transaction: \"input\" is not a byte string"},
        {"hash", "0xabcd", "invalid transaction: \"hash\" is not a hash"},
        {"hash", kOtherHash, "invalid transaction: the node answered another transaction"},
        {"hash", nullptr, "invalid transaction: the node answered another transaction"},
        {"accessList", json::array({1}), "invalid transaction: \"accessList\" is not an access list"},
    };
    for (const TxCase& c : txCases) {
        json tx = good;
        tx[c.key] = c.value;
        auto info = txinfo(tx, std::nullopt, kAsked);
        ASSERT_FALSE(info) << c.key << " = " << c.value.dump();
        EXPECT_EQ(info.error().message, c.error) << c.key << " = " << c.value.dump();
    }

    // The last of these is well formed and wrong only because it belongs to another transaction.
    std::vector<json> badReceipts = {json(1), json::parse(R"({"logs":"0x"})"), receiptFor(kOtherHash)};
    // The gasUsed text has digits but no 0x prefix, so it is not taken as a quantity.
    const std::pair<const char*, json> receiptMembers[] = {
        {"status", 5}, {"contractAddress", "0x12"}, {"transactionHash", "0xcc"}, {"gasUsed", "12"},
    };
    for (const auto& [key, value] : receiptMembers) {
        badReceipts.push_back(receiptFor(kHash));
        badReceipts.back()[key] = value;
    }
    for (const json& log : {json(1), json::parse(R"({"removed":"x"})")}) {
        badReceipts.push_back(receiptFor(kHash));
        badReceipts.back()["logs"] = json::array({log});
    }
    // Here the log is complete except for a topic of one byte instead of 32.
    badReceipts.push_back(receiptFor(kHash));
    badReceipts.back()["logs"][0]["topics"] = json::array({"0xbb"});
    for (const json& receipt : badReceipts) {
        // receiptObject is not given the asked hash, so the other transaction's receipt is left
        // out of this check and tested only through txinfo. The is_object test must come first,
        // because value() throws on anything but an object.
        if (!receipt.is_object() || receipt.value("transactionHash", json()) != kOtherHash) {
            EXPECT_FALSE(receiptObject(receipt)) << receipt.dump();
        }
        auto info = txinfo(good, receipt, kAsked);
        ASSERT_TRUE(info) << receipt.dump();
        EXPECT_TRUE((*info)["TransactionReceipt"].is_null()) << receipt.dump();
    }
}

TEST(EtherUnits, ExactConversions) {
    struct Case { const char* ether; const char* wei; };
    // One ether is 10^18 wei, so 1.5 gives 15 followed by 17 zeros and the eighteenth decimal is a
    // single wei. The longest row is 2^256 - 1 wei, the largest amount that fits.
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
    // Nineteen decimals would need a tenth of a wei, and the last entry is one wei above the
    // largest amount. Both must be refused, not rounded or wrapped. Spaces are not trimmed, and
    // signs, exponents and hex are not read.
    for (const char* bad : {"abc", "1.0000000000000000001", "-1", "+1", "1e3", "", " 1", "1 ", "1,5", "0x10",
                            "\xef\xbc\x91",
                            "115792089237316195423570985008687907853269984665640564039457.584007913129639936"}) {
        EXPECT_FALSE(etherTowei(bad)) << bad;
    }
    // 1000 wei is 10^-15 ether, so the text stops at the fifteenth decimal without padding zeros,
    // and zero has no decimal point.
    EXPECT_EQ(weiToether(1000), "0.000000000000001");
    EXPECT_EQ(weiToether(0), "0");
}

}  // namespace
}  // namespace mistrova::ethchain
