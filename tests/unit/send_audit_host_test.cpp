// What the wallet signs and sends, taken apart on the node's side: every
// transaction that reaches a scripted node is decoded (the Ethereum envelope
// from its RLP, the Solana message from its wire bytes), its signature is
// checked, and its amount, recipient and chain are compared with what was
// typed, for careless texts and for nodes that answer the wrong thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "base/hex.h"
#include "crypto/base58.h"
#include "crypto/base64.h"
#include "crypto/ed25519.h"
#include "ethchain/tx/signer.h"
#include "support/bridge_process.h"
#include "support/dev_keys.h"
#include "support/host_answers.h"
#include "support/http_test_server.h"
#include "support/node_script.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;
using ethchain::tx::U256;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPassword = "password1";

// A node that answers each method from a table (an error object for a
// method the table does not hold) and keeps the parameters of every request.
class ScriptedNode {
public:
    using Answer = std::function<json(const json& params)>;
    explicit ScriptedNode(std::map<std::string, Answer> answers)
        : answers_(std::move(answers)), server_([this](const std::string& body) { return reply(body); }) {}
    std::string url() const { return server_.url(); }
    // The parameters of each request of the method, in order.
    std::vector<json> asked(const std::string& method) {
        std::lock_guard lock(mutex_);
        std::vector<json> out;
        for (const auto& [name, params] : requests_) {
            if (name == method) out.push_back(params);
        }
        return out;
    }

private:
    HttpReply reply(const std::string& body) {
        const json request = json::parse(body);
        const std::string method = request["method"];
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back(method, request["params"]);
        }
        json answer = {{"jsonrpc", "2.0"}, {"id", request["id"]}};
        auto found = answers_.find(method);
        if (found == answers_.end()) {
            answer["error"] = {{"code", -32601}, {"message", "no such method: " + method}};
        } else {
            answer["result"] = found->second(request["params"]);
        }
        return HttpReply{200, answer.dump()};
    }

    std::map<std::string, Answer> answers_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, json>> requests_;
    HttpTestServer server_;
};

ScriptedNode::Answer fixed(json result) {
    return [result](const json&) { return result; };
}

// A fresh home with the light key-file cost and English messages.
class Host {
public:
    explicit Host(const json& settings) {
        host = std::make_unique<BridgeProcess>(home.str());
        json all = settings;
        all["language"] = "en";
        host->callTexts("doConfig", {all.dump()});
    }
    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }

    TempDir home;
    std::unique_ptr<BridgeProcess> host;
};

// ---------------------------------------------------------------------------
// Ethereum: the signed type-2 envelope, read back from its RLP.

struct Rlp {
    bool isList = false;
    Bytes bytes;
    std::vector<Rlp> items;
};

// One item at pos; a malformed encoding throws (and fails the test).
Rlp readRlp(const Bytes& in, std::size_t& pos) {
    auto need = [&](std::size_t n) {
        if (pos + n > in.size()) throw std::runtime_error("RLP runs past its end");
    };
    auto bigEndian = [&](std::size_t n) {
        need(n);
        std::size_t value = 0;
        for (std::size_t i = 0; i < n; ++i) value = value << 8 | in[pos++];
        return value;
    };
    need(1);
    const std::uint8_t tag = in[pos++];
    Rlp item;
    if (tag < 0x80) {
        item.bytes = {tag};
        return item;
    }
    std::size_t size = 0;
    if (tag <= 0xb7) {
        size = tag - 0x80;
    } else if (tag <= 0xbf) {
        size = bigEndian(tag - 0xb7);
    } else {
        item.isList = true;
        size = tag <= 0xf7 ? tag - 0xc0 : bigEndian(tag - 0xf7);
    }
    need(size);
    const std::size_t end = pos + size;
    if (!item.isList) {
        item.bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(pos), in.begin() + static_cast<std::ptrdiff_t>(end));
        pos = end;
        return item;
    }
    while (pos < end) item.items.push_back(readRlp(in, pos));
    if (pos != end) throw std::runtime_error("RLP list item runs past the list");
    return item;
}

U256 uintOf(const Rlp& item) {
    if (item.isList) throw std::runtime_error("a list where a number is due");
    U256 value = 0;
    for (std::uint8_t b : item.bytes) value = value << 8 | b;
    return value;
}

struct SentTx {
    ethchain::tx::SignedDynamicFeeTx tx;
    std::string sender;  // recovered from the signature, lowercase hex without 0x
};

// The raw transaction a node received, taken apart; the encoding must be
// exactly the one this program writes for those fields.
SentTx decodeSent(const std::string& rawHex) {
    const Bytes raw = fromHexPrefixed(rawHex).value();
    if (raw.empty() || raw[0] != 0x02) throw std::runtime_error("not a type-2 envelope");
    std::size_t pos = 1;
    const Rlp list = readRlp(raw, pos);
    if (!list.isList || list.items.size() != 12 || pos != raw.size()) throw std::runtime_error("not 12 fields");
    const auto& f = list.items;
    SentTx out;
    ethchain::tx::DynamicFeeTx& tx = out.tx.tx;
    tx.chainId = uintOf(f[0]);
    tx.nonce = static_cast<std::uint64_t>(uintOf(f[1]));
    tx.maxPriorityFeePerGas = uintOf(f[2]);
    tx.maxFeePerGas = uintOf(f[3]);
    tx.gas = static_cast<std::uint64_t>(uintOf(f[4]));
    if (f[5].bytes.size() == 20) {
        tx.to.emplace();
        std::copy(f[5].bytes.begin(), f[5].bytes.end(), tx.to->begin());
    }
    tx.value = uintOf(f[6]);
    tx.data = f[7].bytes;
    if (!f[8].isList || !f[8].items.empty()) throw std::runtime_error("access list not empty");
    out.tx.signature.yParity = static_cast<std::uint8_t>(uintOf(f[9]));
    out.tx.signature.r = uintOf(f[10]);
    out.tx.signature.s = uintOf(f[11]);
    if (out.tx.rawBytes() != raw) throw std::runtime_error("not the canonical encoding of its fields");
    auto sender = ethchain::tx::latestSignerForChainId(tx.chainId).sender(out.tx);
    if (!sender) throw std::runtime_error("signature does not recover: " + sender.error().message);
    out.sender = toHex(*sender);
    return out;
}

std::string lowerHex(std::string address) {
    if (address.starts_with("0x")) address = address.substr(2);
    for (char& c : address) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return address;
}

const std::string kDev = lowerHex(kDevAddress);
const std::string kDev2 = lowerHex(kDevAddress2);
const std::string kToken = "0x5FbDB2315678afecb367f032d93F642f64180aa3";  // checksummed
const std::string kMaxU256 =
    "115792089237316195423570985008687907853269984665640564039457584007913129639935";

// The answers of a well-behaved node on chain 11155111; the send answers a
// fixed hash (the wallet shows its own). It keeps nothing it is sent, so
// each send starts again from its count of 7.
std::map<std::string, ScriptedNode::Answer> ethAnswers() {
    return {
        {"eth_getTransactionCount", fixed("0x7")},
        {"eth_getTransactionByHash", fixed(nullptr)},
        {"eth_gasPrice", fixed("0x4e3b29200")},            // 21 gwei
        {"eth_maxPriorityFeePerGas", fixed("0x3b9aca00")},  // 1 gwei
        {"eth_chainId", fixed("0xaa36a7")},
        {"eth_estimateGas", fixed("0xea60")},
        {"eth_call", fixed("0x" + std::string(63, '0') + "6")},  // decimals(): 6
        {"eth_sendRawTransaction", fixed("0x" + std::string(64, 'a'))},
    };
}

// The settings key of each Ethereum-family network's node address.
const std::map<std::string, std::string> kNodeKeys = {
    {"Ethereum", "ethAddress"}, {"Polygon", "polAddress"}, {"Pharos", "phrsAddress"}};

// The dev account on a scripted node that serves the network chosen (and no
// other: the other networks' node addresses stay unset), with a contract
// folder of its own.
class EthSend {
public:
    explicit EthSend(std::map<std::string, ScriptedNode::Answer> answers = ethAnswers(),
                     const std::string& network = "Ethereum")
        : node(std::move(answers)),
          host(json{{kNodeKeys.at(network), node.url()}, {"contractDir", folder.str()}}) {
        if (network != "Ethereum" && host.call("doChangeNet", {network})["Code"] != 0) {
            throw std::runtime_error("no network " + network);
        }
        json imported = host.call("doImportAccount", {kPassword, "dev", kDevKey});
        if (imported["Code"] != 0) throw std::runtime_error("import failed: " + imported.dump());
    }
    void writeContractFile(const std::string& name, const std::string& content) {
        std::ofstream(folder.path() / name) << content;
    }
    json transfer(const std::string& to, const std::string& amount) {
        return host.call("doTransfer", {kDevAddress, to, amount, kPassword});
    }
    json invoke(const std::string& abi, const std::string& function, const json& args) {
        return host.call("doInvokeContract", {kDevAddress, kToken, abi, function, args.dump(), kPassword});
    }
    std::vector<SentTx> sent() {
        std::vector<SentTx> out;
        for (const json& params : node.asked("eth_sendRawTransaction")) out.push_back(decodeSent(params[0]));
        return out;
    }

    ScriptedNode node;
    TempDir folder;
    Host host;
};

// The fields every send of this node must carry, whatever was typed.
void expectChainFields(const SentTx& sent) {
    EXPECT_EQ(sent.sender, kDev);
    EXPECT_EQ(sent.tx.tx.chainId, 11155111);
    EXPECT_EQ(sent.tx.tx.nonce, 7u);
    EXPECT_EQ(sent.tx.tx.maxFeePerGas, U256(21000000000ULL));
    EXPECT_EQ(sent.tx.tx.maxPriorityFeePerGas, U256(1000000000ULL));
}

// Each amount either pays exactly its value in wei or is refused with code
// 13 before anything is signed.
TEST(EthSendAudit, CarelessAmountsPayExactlyWhatIsTyped) {
    struct Case { std::string typed; std::optional<std::string> wei; };
    const Case cases[] = {
        {"1.", "1000000000000000000"},
        {".5", "500000000000000000"},
        {"0.", "0"},
        {"0.0", "0"},
        {"000", "0"},
        {"0.000000000000000001", "1"},
        {"115792089237316195423570985008687907853269984665640564039457.584007913129639935", kMaxU256},
        {"115792089237316195423570985008687907853269984665640564039457.584007913129639936", std::nullopt},
        {std::string(80, '9'), std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {".", std::nullopt},
        {"1..5", std::nullopt},
        {"inf", std::nullopt},
        {"\xef\xbc\x91", std::nullopt},  // a full-width one
    };
    EthSend eth;
    std::size_t expectedSends = 0;
    for (const Case& c : cases) {
        json answer = eth.transfer(kDevAddress2, c.typed);
        if (!c.wei) {
            EXPECT_EQ(answer, json({{"Code", 13}, {"Msg", "Eth to wei failed:bad number"}})) << "[" << c.typed << "]";
            EXPECT_EQ(eth.node.asked("eth_sendRawTransaction").size(), expectedSends) << c.typed;
            continue;
        }
        ASSERT_EQ(answer["Code"], 0) << c.typed << ": " << answer.dump();
        auto sent = eth.sent();
        ASSERT_EQ(sent.size(), ++expectedSends) << c.typed;
        const SentTx& tx = sent.back();
        expectChainFields(tx);
        EXPECT_EQ(tx.tx.tx.value.str(), *c.wei) << c.typed;
        ASSERT_TRUE(tx.tx.tx.to.has_value());
        EXPECT_EQ(toHex(*tx.tx.tx.to), kDev2) << c.typed;
        EXPECT_EQ(tx.tx.tx.gas, 21000u);
        EXPECT_TRUE(tx.tx.tx.data.empty());
        EXPECT_EQ(answer["Msg"], "Success:0x" + toHex(tx.tx.hash())) << "our own hash, not the node's";
    }
}

// A recipient is paid exactly as written or refused (code 19) unsigned.
TEST(EthSendAudit, CarelessRecipientsArePaidExactlyOrRefused) {
    const std::string upper = "0x70997970C51812DC3A010C7D01B50E0D17DC79C8";
    struct Case { std::string to; std::optional<std::string> paid; };
    const Case cases[] = {
        {"0x0000000000000000000000000000000000000000", std::string(40, '0')},
        {upper, kDev2},
        {"0X70997970C51812DC3A010C7D01B50E0D17DC79C8", kDev2},  // an upper-case prefix names the same address
        {std::string(kDevAddress2) + " ", std::nullopt},
        {std::string(kDevAddress2) + "\n", std::nullopt},
        {"0x 70997970C51812dc3A010C7d01b50e0d17dc79C8", std::nullopt},
        {std::string(kDevAddress2).substr(0, 41) + "9", std::nullopt},  // last digit changed: bad checksum
        {"0x" + std::string(kDevAddress2).substr(3), std::nullopt},     // one digit short at the front
    };
    EthSend eth;
    std::size_t expectedSends = 0;
    for (const Case& c : cases) {
        json answer = eth.transfer(c.to, "1");
        if (!c.paid) {
            EXPECT_EQ(answer["Code"], 19) << c.to << ": " << answer.dump();
            EXPECT_EQ(eth.node.asked("eth_sendRawTransaction").size(), expectedSends) << c.to;
            continue;
        }
        ASSERT_EQ(answer["Code"], 0) << c.to << ": " << answer.dump();
        auto sent = eth.sent();
        ASSERT_EQ(sent.size(), ++expectedSends);
        ASSERT_TRUE(sent.back().tx.tx.to.has_value());
        EXPECT_EQ(toHex(*sent.back().tx.tx.to), *c.paid) << c.to;
        EXPECT_EQ(sent.back().tx.tx.value.str(), "1000000000000000000");
    }
}

// A node that answers a nonce, fee or chain id of the wrong type or value
// gets nothing signed: code 14 with the reason, and no send request.
TEST(EthSendAudit, LyingChainAnswersSignNothing) {
    struct Case { const char* method; json result; const char* says; };
    const Case cases[] = {
        {"eth_gasPrice", 21000000000ULL, "invalid quantity: not a string"},
        {"eth_gasPrice", 2.1e10, "invalid quantity: not a string"},
        {"eth_gasPrice", nullptr, "invalid quantity: not a string"},
        {"eth_gasPrice", "0x", "invalid quantity \"0x\""},
        {"eth_gasPrice", "-0x1", "invalid quantity \"-0x1\""},
        {"eth_gasPrice", "0x-1", "invalid quantity \"0x-1\""},
        {"eth_gasPrice", "21000000000", "invalid quantity \"21000000000\""},
        {"eth_gasPrice", "0x" + std::string(65, 'f'), "invalid quantity"},
        {"eth_maxPriorityFeePerGas", json::array({"0x1"}), "invalid quantity: not a string"},
        {"eth_maxPriorityFeePerGas", "0x1g", "invalid quantity \"0x1g\""},
        {"eth_getTransactionCount", 7, "invalid quantity: not a string"},
        {"eth_getTransactionCount", "0x10000000000000000", "quantity exceeds 64 bits"},
        {"eth_chainId", 11155111, "invalid quantity: not a string"},
        {"eth_chainId", "0x", "invalid quantity \"0x\""},
        {"eth_chainId", json::object(), "invalid quantity: not a string"},
    };
    for (const Case& c : cases) {
        auto answers = ethAnswers();
        answers[c.method] = fixed(c.result);
        EthSend eth(answers);
        json answer = eth.transfer(kDevAddress2, "1");
        EXPECT_EQ(answer["Code"], 14) << c.method << " " << c.result.dump() << ": " << answer.dump();
        EXPECT_NE(answer["Msg"].get<std::string>().find(c.says), std::string::npos) << answer.dump();
        EXPECT_TRUE(eth.node.asked("eth_sendRawTransaction").empty()) << c.method << " " << c.result.dump();
    }
}

// Quantities at the very top of their range are signed as the node quotes
// them (the fee rule takes the node's answers unchanged) without touching
// the amount, the recipient or each other.
TEST(EthSendAudit, ExtremeQuotesLeaveAmountAndRecipientAlone) {
    const std::string top = "0x" + std::string(64, 'f');
    auto answers = ethAnswers();
    answers["eth_gasPrice"] = fixed(top);
    answers["eth_maxPriorityFeePerGas"] = fixed(top);
    answers["eth_chainId"] = fixed(top);
    answers["eth_getTransactionCount"] = fixed("0xffffffffffffffff");
    EthSend eth(answers);
    ASSERT_EQ(eth.transfer(kDevAddress2, "0.25")["Code"], 0);
    auto sent = eth.sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto& tx = sent[0].tx.tx;
    EXPECT_EQ(sent[0].sender, kDev);
    EXPECT_EQ(tx.chainId.str(), kMaxU256);
    EXPECT_EQ(tx.maxFeePerGas.str(), kMaxU256);
    EXPECT_EQ(tx.maxPriorityFeePerGas.str(), kMaxU256);
    EXPECT_EQ(tx.nonce, 0xffffffffffffffffULL);
    EXPECT_EQ(tx.value.str(), "250000000000000000");
    EXPECT_EQ(toHex(*tx.to), kDev2);
    EXPECT_EQ(tx.gas, 21000u);

    // The fee shown before a contract call must not wrap around to a small one.
    const json transferAbi = json::array({{{"type", "function"},
                                           {"name", "transfer"},
                                           {"inputs", {{{"name", "to"}, {"type", "address"}}, {{"name", "amount"}, {"type", "uint256"}}}},
                                           {"outputs", {{{"name", ""}, {"type", "bool"}}}},
                                           {"stateMutability", "nonpayable"}}});
    EXPECT_EQ(eth.host.call("doInvokeEstimate", {kDevAddress, kToken, transferAbi.dump(), json({kDevAddress2, "1"}).dump()}),
              json({{"Code", 14}, {"Msg", "Failed to obtain chain information:the fee exceeds 256 bits"}}));
}

// A node error on the send is a failure, never a success.
TEST(EthSendAudit, ARefusedSendIsAFailure) {
    auto answers = ethAnswers();
    answers.erase("eth_sendRawTransaction");
    EthSend eth(answers);
    json answer = eth.transfer(kDevAddress2, "1");
    EXPECT_EQ(answer["Code"], 15) << answer.dump();
    EXPECT_NE(answer["Msg"].get<std::string>().find("no such method: eth_sendRawTransaction"), std::string::npos);
}

// The call data of a signed contract call, cut into selector and words.
struct CallData {
    std::string selector;
    std::vector<std::string> words;  // lowercase hex, 64 digits each
};
CallData callData(const Bytes& data) {
    const std::string hex = toHex(data);
    CallData out{hex.substr(0, 8), {}};
    for (std::size_t at = 8; at < hex.size(); at += 64) out.words.push_back(hex.substr(at, 64));
    return out;
}
std::string word(const std::string& hexDigits) { return std::string(64 - hexDigits.size(), '0') + hexDigits; }
std::string wordOf(const U256& value) {
    std::string digits = value.str(0, std::ios_base::hex);
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word(digits);
}

// The built-in token ABI's transfer moves a whole-token amount by the
// token's decimals (6 here); every signed call goes to the contract typed,
// with value 0, on the node's chain.
TEST(EthSendAudit, TokenTransfersEncodeExactlyWhatIsTyped) {
    struct Case { std::string to; std::string amount; std::optional<std::string> units; int code; };
    const Case cases[] = {
        {kDevAddress2, "2.5", "2500000", 0},
        {kDevAddress2, "1.", "1000000", 0},
        {kDevAddress2, ".5", "500000", 0},
        {kDevAddress2, "01", "1000000", 0},
        {kDevAddress2, "0.000001", "1", 0},
        {kDevAddress2, "0.0000001", std::nullopt, 1},
        {kDevAddress2, "1e3", std::nullopt, 1},
        {kDevAddress2, "0x10", std::nullopt, 1},
        {kDevAddress2, " 1", std::nullopt, 1},
        {kDevAddress2, "-1", std::nullopt, 1},
        {kDevAddress2, "", std::nullopt, 1},
        {kDevAddress2, std::string(80, '9'), std::nullopt, 24},  // more than 256 bits of base units
        {"0x70997970C51812dc3A010C7d01b50e0d17dc79c8", "1", std::nullopt, 24},  // checksum broken
        {std::string(kDevAddress2).substr(0, 41), "1", std::nullopt, 24},
        {"", "1", std::nullopt, 24},
    };
    EthSend eth;
    std::size_t expectedSends = 0;
    for (const Case& c : cases) {
        json answer = eth.invoke("ERC20", "transfer", json::array({c.to, c.amount}));
        EXPECT_EQ(answer["Code"], c.code) << c.to << " [" << c.amount << "]: " << answer.dump();
        auto sent = eth.sent();
        if (!c.units) {
            EXPECT_EQ(sent.size(), expectedSends) << c.amount;
            continue;
        }
        ASSERT_EQ(sent.size(), ++expectedSends);
        const auto& tx = sent.back().tx.tx;
        expectChainFields(sent.back());
        EXPECT_EQ(answer["Msg"], "0x" + toHex(sent.back().tx.hash()));
        EXPECT_EQ("0x" + toHex(*tx.to), lowerHex(kToken).insert(0, "0x"));
        EXPECT_EQ(tx.value, 0);
        EXPECT_EQ(tx.gas, 60000u);
        const CallData call = callData(tx.data);
        EXPECT_EQ(call.selector, "a9059cbb");  // transfer(address,uint256)
        ASSERT_EQ(call.words.size(), 2u);
        EXPECT_EQ(call.words[0], word(kDev2));
        EXPECT_EQ(call.words[1], wordOf(U256(*c.units))) << c.amount;
    }
}

// An ERC-721 transfer names the token id as typed, in base 10, and refuses
// anything else; from and to are read strictly. The signed call goes to the
// contract typed and pays no coin.
TEST(EthSendAudit, NftTransfersNameExactlyTheTokenTyped) {
    struct Case { std::string from; std::string to; std::string id; std::optional<std::string> encoded; };
    const Case cases[] = {
        {kDevAddress, kDevAddress2, "01", word("1")},
        {kDevAddress, kDevAddress2, kMaxU256, std::string(64, 'f')},
        {kDevAddress, kDevAddress2, "0x10", std::nullopt},
        {kDevAddress, kDevAddress2, "1e3", std::nullopt},
        {kDevAddress, kDevAddress2, "1.5", std::nullopt},
        {kDevAddress, kDevAddress2, "-1", std::nullopt},
        {kDevAddress, kDevAddress2, " 1", std::nullopt},
        {kDevAddress, kDevAddress2, "", std::nullopt},
        {kDevAddress, "0x" + std::string(39, '1'), "1", std::nullopt},
        {"0xf39fd6e51aad88F6F4ce6aB8827279cffFb92266", kDevAddress2, "1", std::nullopt},  // checksum broken
    };
    EthSend eth;
    std::size_t expectedSends = 0;
    for (const Case& c : cases) {
        json answer = eth.invoke("ERC721", "transferFrom", json::array({c.from, c.to, c.id}));
        auto sent = eth.sent();
        if (!c.encoded) {
            EXPECT_EQ(answer["Code"], 24) << c.to << " [" << c.id << "]: " << answer.dump();
            EXPECT_EQ(sent.size(), expectedSends) << c.id;
            continue;
        }
        ASSERT_EQ(answer["Code"], 0) << c.id << ": " << answer.dump();
        ASSERT_EQ(sent.size(), ++expectedSends);
        expectChainFields(sent.back());
        const auto& tx = sent.back().tx.tx;
        ASSERT_TRUE(tx.to.has_value()) << c.id;
        EXPECT_EQ(toHex(*tx.to), "5fbdb2315678afecb367f032d93f642f64180aa3") << c.id;
        EXPECT_EQ(tx.value.str(), "0") << c.id;
        EXPECT_EQ(tx.gas, 60000u) << "the node's estimate, unchanged";
        const CallData call = callData(sent.back().tx.tx.data);
        EXPECT_EQ(call.selector, "23b872dd");  // transferFrom(address,address,uint256)
        ASSERT_EQ(call.words.size(), 3u);
        EXPECT_EQ(call.words[0], word(kDev));
        EXPECT_EQ(call.words[1], word(kDev2));
        EXPECT_EQ(call.words[2], *c.encoded) << c.id;
    }
}

// Each kind of send signs the node's chain fields with the sender's count
// at "pending" as its nonce (asked for the sender, in lowercase), and pays a
// value only where a coin amount was typed: a call of a payable function and
// a deployment with a payable constructor carry value 0, whatever their
// arguments, and a deployment goes to no one with the bytecode and its
// encoded constructor arguments as data.
TEST(EthSendAudit, EverySendKindPaysOnlyTheCoinAmountTyped) {
    // Literal selectors: deposit() d0e30db0, mint(uint256) a0712d68.
    const json vaultAbi = json::array({{{"type", "function"}, {"name", "deposit"}, {"inputs", json::array()},
                                        {"outputs", json::array()}, {"stateMutability", "payable"}, {"payable", true}},
                                       {{"type", "function"}, {"name", "mint"},
                                        {"inputs", {{{"name", "amount"}, {"type", "uint256"}}}},
                                        {"outputs", json::array()}, {"stateMutability", "payable"}, {"payable", true}}});
    const std::string constructor = json::array({{{"type", "constructor"},
                                                  {"inputs", {{{"name", "supply"}, {"type", "uint256"}}}},
                                                  {"stateMutability", "payable"},
                                                  {"payable", true}}}).dump();
    const std::string bytecode = "600a600c600039600a6000f3602a60005260206000f3";
    const std::string token = "5fbdb2315678afecb367f032d93f642f64180aa3";
    struct Case {
        const char* what;
        const char* function;
        std::vector<std::string> args;
        std::optional<std::string> to;  // lowercase hex without 0x; none for a creation
        const char* wei;
        std::uint64_t gas;
        std::string data;  // lowercase hex
    };
    const Case cases[] = {
        {"coin transfer", "doTransfer", {kDevAddress, kDevAddress2, "0.5", kPassword}, kDev2, "500000000000000000",
         21000, ""},
        {"payable call without arguments", "doInvokeContract",
         {kDevAddress, kToken, "Vault.abi", "deposit", "[]", kPassword}, token, "0", 60000, "d0e30db0"},
        {"payable call with an amount argument", "doInvokeContract",
         {kDevAddress, kToken, "Vault.abi", "mint", R"(["5"])", kPassword}, token, "0", 60000,
         "a0712d68" + word("5")},
        {"deployment without constructor", "doDeployContract", {kDevAddress, "Answer.bin", kPassword, "", ""},
         std::nullopt, "0", 60000, bytecode},
        {"deployment with a payable constructor", "doDeployContract",
         {kDevAddress, "Answer.bin", kPassword, constructor, R"(["1500000"])"}, std::nullopt, "0", 60000,
         bytecode + word("16e360")},
    };
    EthSend eth;
    eth.writeContractFile("Vault.abi", vaultAbi.dump());
    eth.writeContractFile("Answer.bin", bytecode);
    std::size_t sends = 0;
    for (const Case& c : cases) {
        json answer = eth.host.call(c.function, c.args);
        ASSERT_EQ(answer["Code"], 0) << c.what << ": " << answer.dump();
        auto sent = eth.sent();
        ASSERT_EQ(sent.size(), ++sends) << c.what;
        const auto& tx = sent.back().tx.tx;
        expectChainFields(sent.back());
        EXPECT_TRUE(answer["Msg"].get<std::string>().ends_with("0x" + toHex(sent.back().tx.hash()))) << c.what;
        EXPECT_EQ(tx.to ? std::optional(toHex(*tx.to)) : std::nullopt, c.to) << c.what;
        EXPECT_EQ(tx.value.str(), c.wei) << c.what;
        EXPECT_EQ(tx.gas, c.gas) << c.what;
        EXPECT_EQ(toHex(tx.data), c.data) << c.what;

        const auto counts = eth.node.asked("eth_getTransactionCount");
        ASSERT_EQ(counts.size(), sends) << c.what << ": one count per send";
        EXPECT_EQ(counts.back(), json::array({"0x" + kDev, "pending"})) << c.what;
    }
}

// A Pharos send goes to the Pharos node and is signed for the chain that
// node reports; an id that belongs to another network (the public ids of
// Ethereum and Polygon), or a change of the id once pinned, signs nothing.
TEST(EthSendAudit, PharosSignsOnlyForItsOwnNodesChain) {
    struct Case { std::uint64_t reported; const char* refusal; };  // no refusal: sent
    const Case cases[] = {
        {688688, nullptr},
        {1, "the Pharos node reports chain id 1, the chain of Ethereum; refusing to sign"},
        {137, "the Pharos node reports chain id 137, the chain of Polygon; refusing to sign"},
    };
    for (const Case& c : cases) {
        auto chain = std::make_shared<std::atomic<std::uint64_t>>(c.reported);
        auto answers = ethAnswers();
        answers["eth_chainId"] = [chain](const json&) {
            std::ostringstream hex;
            hex << "0x" << std::hex << chain->load();
            return json(hex.str());
        };
        EthSend eth(answers, "Pharos");
        json answer = eth.transfer(kDevAddress2, "0.5");
        if (c.refusal) {
            EXPECT_EQ(answer["Code"], 14) << c.reported << ": " << answer.dump();
            EXPECT_NE(answer["Msg"].get<std::string>().find(c.refusal), std::string::npos) << answer.dump();
            EXPECT_TRUE(eth.node.asked("eth_sendRawTransaction").empty()) << c.reported;
            continue;
        }
        ASSERT_EQ(answer["Code"], 0) << answer.dump();
        auto sent = eth.sent();
        ASSERT_EQ(sent.size(), 1u);
        const auto& tx = sent[0].tx.tx;
        EXPECT_EQ(sent[0].sender, kDev);
        EXPECT_EQ(tx.chainId, U256(c.reported));
        EXPECT_EQ(tx.nonce, 7u);
        EXPECT_EQ(toHex(*tx.to), kDev2);
        EXPECT_EQ(tx.value.str(), "500000000000000000");

        chain->store(c.reported + 1);  // the same node now serves another chain
        json changed = eth.transfer(kDevAddress2, "0.5");
        EXPECT_EQ(changed["Code"], 14) << changed.dump();
        EXPECT_NE(changed["Msg"].get<std::string>().find("the Pharos node now reports chain id 688689, but it "
                                                         "reported chain id 688688 before"),
                  std::string::npos)
            << changed.dump();
        EXPECT_EQ(eth.node.asked("eth_sendRawTransaction").size(), 1u);
    }
}

// A gas estimate of the wrong type or size signs nothing (code 22).
TEST(EthSendAudit, LyingGasEstimatesSignNothing) {
    const json estimates[] = {60000, "0x", "-0xea60", "0x10000000000000000", json::array(), nullptr};
    for (const json& estimate : estimates) {
        auto answers = ethAnswers();
        answers["eth_estimateGas"] = fixed(estimate);
        EthSend eth(answers);
        json answer = eth.invoke("ERC20", "transfer", json::array({kDevAddress2, "1"}));
        EXPECT_EQ(answer["Code"], 22) << estimate.dump() << ": " << answer.dump();
        EXPECT_TRUE(eth.node.asked("eth_sendRawTransaction").empty()) << estimate.dump();
    }
}

// ---------------------------------------------------------------------------
// Solana: the signed wire transaction, read back into its message.

std::string base58(std::span<const std::uint8_t> bytes) { return crypto::base58Encode(bytes); }

// A key pair made from a fixed seed: the Base58 secret the wallet imports
// and the Base58 public key.
struct SolKey {
    std::string secret;
    std::string address;
};
SolKey solKey(std::uint8_t seedByte) {
    const std::vector<std::uint8_t> seed(32, seedByte);
    auto key = crypto::ed25519KeyFromSeed(seed);
    if (!key) throw std::runtime_error(key.error().message);
    const std::span<const std::uint8_t> all(key->data(), key->size());
    return {base58(all), base58(all.subspan(32))};
}

struct SolInstruction {
    std::string program;
    std::vector<std::string> accounts;
    Bytes data;
};
struct SolSent {
    std::array<std::uint8_t, 3> header{};
    std::vector<std::string> keys;
    std::string blockhash;
    std::vector<SolInstruction> instructions;
};

std::size_t compactU16(const Bytes& in, std::size_t& pos) {
    std::size_t value = 0;
    for (int shift = 0; shift < 21; shift += 7) {
        const std::uint8_t b = in.at(pos++);
        value |= static_cast<std::size_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return value;
    }
    throw std::runtime_error("compact-u16 too long");
}

// The Base64 wire transaction a node received: one signature, by the first
// key, over the message that follows it.
SolSent decodeSolWire(const std::string& wireBase64) {
    const Bytes wire = crypto::base64Decode(wireBase64).value();
    std::size_t pos = 0;
    if (compactU16(wire, pos) != 1) throw std::runtime_error("not one signature");
    const Bytes signature(wire.begin() + static_cast<std::ptrdiff_t>(pos), wire.begin() + static_cast<std::ptrdiff_t>(pos + 64));
    pos += 64;
    const Bytes message(wire.begin() + static_cast<std::ptrdiff_t>(pos), wire.end());
    SolSent out;
    std::size_t at = 0;
    for (auto& h : out.header) h = message.at(at++);
    const std::size_t keyCount = compactU16(message, at);
    std::vector<Bytes> keys;
    for (std::size_t i = 0; i < keyCount; ++i, at += 32) {
        keys.emplace_back(message.begin() + static_cast<std::ptrdiff_t>(at), message.begin() + static_cast<std::ptrdiff_t>(at + 32));
        out.keys.push_back(base58(keys.back()));
    }
    out.blockhash = base58(std::span(message).subspan(at, 32));
    at += 32;
    const std::size_t count = compactU16(message, at);
    for (std::size_t i = 0; i < count; ++i) {
        SolInstruction ix;
        ix.program = out.keys.at(message.at(at++));
        const std::size_t accounts = compactU16(message, at);
        for (std::size_t a = 0; a < accounts; ++a) ix.accounts.push_back(out.keys.at(message.at(at++)));
        const std::size_t size = compactU16(message, at);
        ix.data.assign(message.begin() + static_cast<std::ptrdiff_t>(at), message.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        out.instructions.push_back(std::move(ix));
    }
    if (at != message.size()) throw std::runtime_error("bytes after the last instruction");
    if (out.header[0] != 1 || keys.empty() || !crypto::ed25519Verify(keys[0], message, signature)) {
        throw std::runtime_error("not signed by the first key");
    }
    return out;
}

std::uint64_t littleU64(const Bytes& data, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(data.at(at + i)) << (8 * i);
    return value;
}

const std::string kBlockhash = "CmpNeggWJ4JaWJeJ8YKN1Zypmk7uvQq3PECGUCAEMbky";
const std::string kSystemProgram = "11111111111111111111111111111111";
const std::string kTokenProgram = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
const std::string kToken2022 = "TokenzQdBNbLqP5VEhdkAS6EPFLC1PHnBqCXEpPxuEb";

json context(const json& value) { return {{"context", {{"slot", 1}}}, {"value", value}}; }

// The answers of a well-behaved node: a block hash, and for a send the
// transaction's own first signature.
std::map<std::string, ScriptedNode::Answer> solAnswers() {
    return {
        {"getLatestBlockhash", fixed(context({{"blockhash", kBlockhash}, {"lastValidBlockHeight", 9}}))},
        {"sendTransaction",
         [](const json& params) {
             const Bytes wire = crypto::base64Decode(params[0].get<std::string>()).value();
             return json(base58(std::span(wire).subspan(1, 64)));
         }},
    };
}

class SolSend {
public:
    explicit SolSend(std::map<std::string, ScriptedNode::Answer> answers = solAnswers())
        : node(std::move(answers)), host(json{{"solAddress", node.url()}}) {
        host.call("doChangeNet", {"Solana"});
        json imported = host.call("doImportAccount", {kPassword, "payer", payer.secret});
        if (imported["Code"] != 0) throw std::runtime_error("import failed: " + imported.dump());
    }
    std::vector<SolSent> sent() {
        std::vector<SolSent> out;
        for (const json& params : node.asked("sendTransaction")) out.push_back(decodeSolWire(params[0]));
        return out;
    }

    const SolKey payer = solKey(1);
    ScriptedNode node;
    Host host;
};

// Each amount pays exactly its lamports to the receiver typed, or is refused
// before anything is signed.
TEST(SolSendAudit, CarelessAmountsPayExactlyWhatIsTyped) {
    struct Case { std::string typed; std::optional<std::uint64_t> lamports; };
    const Case cases[] = {
        {"1.", 1000000000},
        {".5", 500000000},
        {"01", 1000000000},
        {"0", 0},
        {"0.000000001", 1},
        {"18446744073.709551615", 18446744073709551615ULL},
        {"18446744073.709551616", std::nullopt},
        {std::string(80, '9'), std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"inf", std::nullopt},
    };
    SolSend sol;
    const std::string receiver = solKey(2).address;
    std::size_t expectedSends = 0;
    for (const Case& c : cases) {
        json answer = sol.host.call("doTransfer", {sol.payer.address, receiver, c.typed, kPassword});
        if (!c.lamports) {
            EXPECT_EQ(answer, json({{"Code", 1}, {"Msg", "Failed:bad number"}})) << "[" << c.typed << "]";
            EXPECT_EQ(sol.node.asked("sendTransaction").size(), expectedSends) << c.typed;
            continue;
        }
        ASSERT_EQ(answer["Code"], 0) << c.typed << ": " << answer.dump();
        auto sent = sol.sent();
        ASSERT_EQ(sent.size(), ++expectedSends);
        const SolSent& tx = sent.back();
        EXPECT_EQ(tx.keys, (std::vector<std::string>{sol.payer.address, receiver, kSystemProgram}));
        EXPECT_EQ(tx.header, (std::array<std::uint8_t, 3>{1, 0, 1}));
        EXPECT_EQ(tx.blockhash, kBlockhash);
        ASSERT_EQ(tx.instructions.size(), 1u);
        const SolInstruction& ix = tx.instructions[0];
        EXPECT_EQ(ix.program, kSystemProgram);
        EXPECT_EQ(ix.accounts, (std::vector<std::string>{sol.payer.address, receiver}));
        ASSERT_EQ(ix.data.size(), 12u);
        EXPECT_EQ(littleU64(ix.data, 0) & 0xffffffffu, 2u) << "the system program's Transfer";
        EXPECT_EQ(littleU64(ix.data, 4), *c.lamports) << c.typed;
    }
}

// A receiver that is not exactly 32 bytes of Base58 is refused (code 19)
// before anything is signed.
TEST(SolSendAudit, CarelessReceiversAreRefusedUnsigned) {
    const std::string good = solKey(2).address;
    const std::string receivers[] = {
        base58(Bytes(31, 0x11)),
        base58(Bytes(33, 0x11)),
        " " + good,
        good + " ",
        good.substr(0, good.size() - 1) + "0",  // '0' is not a Base58 digit
        good.substr(0, good.size() - 1) + "l",  // nor 'l'
        "",
    };
    SolSend sol;
    for (const std::string& to : receivers) {
        json answer = sol.host.call("doTransfer", {sol.payer.address, to, "1", kPassword});
        EXPECT_EQ(answer["Code"], 19) << "[" << to << "]: " << answer.dump();
        EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with("Parameter error:receiver address")) << answer.dump();
    }
    EXPECT_TRUE(sol.node.asked("sendTransaction").empty());
}

// A block hash that is not 32 bytes of Base58 signs nothing.
TEST(SolSendAudit, LyingBlockHashesSignNothing) {
    const json hashes[] = {base58(Bytes(31, 7)), base58(Bytes(33, 7)), kBlockhash + " ", "0" + kBlockhash.substr(1),
                           json::array({kBlockhash}), nullptr};
    for (const json& hash : hashes) {
        auto answers = solAnswers();
        answers["getLatestBlockhash"] = fixed(context({{"blockhash", hash}}));
        SolSend sol(answers);
        json answer = sol.host.call("doTransfer", {sol.payer.address, solKey(2).address, "1", kPassword});
        EXPECT_EQ(answer["Code"], 1) << hash.dump();
        EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with("Failed:getLatestBlockhash")) << answer.dump();
        EXPECT_TRUE(sol.node.asked("sendTransaction").empty()) << hash.dump();
    }
}

// A token account record (165 bytes) of mint and owner holding amount.
std::string tokenAccountRecord(const std::string& mint, const std::string& owner, std::uint64_t amount) {
    Bytes data;
    for (const std::string& key : {mint, owner}) {
        const Bytes bytes = crypto::base58Decode(key).value();
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<std::uint8_t>(amount >> (8 * i)));
    data.resize(data.size() + 36);  // no delegate
    data.push_back(1);              // initialised
    data.resize(data.size() + 12);  // not native
    data.resize(data.size() + 8);   // delegated amount
    data.resize(data.size() + 36);  // no close authority
    return crypto::base64Encode(data);
}

struct Listed {
    std::string address;
    std::string program;  // the account's owner as the node reports it
};

// The owner's associated token account of the mint under the program, as
// the standard SPL library derives it.
std::string associatedAccount(const std::string& owner, const std::string& mint, const std::string& program) {
    return runPeerScript("solana-spl.mjs", json::array({{{"op", "associatedAddress"}, {"owner", owner},
                                                         {"mint", mint}, {"program", program}}}))[0]["address"];
}

// A node that holds the mint, owned by the classic token program, and lists
// one token account per owner (none for an owner it does not know), each
// with a record of that mint and owner.
std::map<std::string, ScriptedNode::Answer> splAnswers(const std::string& mint, std::map<std::string, Listed> listed,
                                                       const std::string& mintProgram = kTokenProgram) {
    auto answers = solAnswers();
    Bytes mintRecord(82);
    mintRecord[45] = 1;  // initialised
    answers["getAccountInfo"] = fixed(context({{"data", {crypto::base64Encode(mintRecord), "base64"}},
                                               {"owner", mintProgram},
                                               {"lamports", 1461600},
                                               {"executable", false},
                                               {"rentEpoch", 0}}));
    answers["getTokenAccountsByOwner"] = [mint, listed](const json& params) {
        json value = json::array();
        if (auto it = listed.find(params[0].get<std::string>()); it != listed.end()) {
            const json account = {{"data", {tokenAccountRecord(mint, it->first, 500), "base64"}},
                                  {"owner", it->second.program},
                                  {"lamports", 2039280},
                                  {"executable", false},
                                  {"rentEpoch", 0}};
            value.push_back({{"pubkey", it->second.address}, {"account", account}});
        }
        return context(value);
    };
    return answers;
}

// SPL amounts are whole base units: each is sent exactly or refused; the
// transfer names the owners' associated accounts and the payer as the
// source's owner, the mint names the receiver's associated account and the
// payer as mint authority.
TEST(SolSendAudit, TokenTransfersAndMintsSendExactlyWhatIsTyped) {
    const std::string mint = solKey(3).address;
    const std::string receiver = solKey(4).address;
    const SolKey payer = solKey(1);
    const std::string source = associatedAccount(payer.address, mint, kTokenProgram);
    const std::string destination = associatedAccount(receiver, mint, kTokenProgram);
    struct Case { std::string amount; std::optional<std::uint64_t> units; };
    const Case cases[] = {
        {"01", 1},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
    };
    SolSend sol(splAnswers(mint, {{payer.address, {source, kTokenProgram}}, {receiver, {destination, kTokenProgram}}}));
    std::size_t expectedSends = 0;
    for (const char* function : {"transfer", "mintTo"}) {
        const bool isTransfer = std::string(function) == "transfer";
        for (const Case& c : cases) {
            json answer = sol.host.call("doInvokeContract", {payer.address, mint, "SPL", function,
                                                             json::array({receiver, c.amount}).dump(), kPassword});
            if (!c.units) {
                EXPECT_EQ(answer["Code"], 1) << function << " [" << c.amount << "]: " << answer.dump();
                EXPECT_TRUE(answer["Msg"].get<std::string>().starts_with("Failed:invalid amount")) << answer.dump();
                EXPECT_EQ(sol.node.asked("sendTransaction").size(), expectedSends);
                continue;
            }
            ASSERT_EQ(answer["Code"], 0) << function << " " << c.amount << ": " << answer.dump();
            auto sent = sol.sent();
            ASSERT_EQ(sent.size(), ++expectedSends);
            EXPECT_EQ(sent.back().keys.front(), payer.address);
            ASSERT_EQ(sent.back().instructions.size(), 1u);
            const SolInstruction& ix = sent.back().instructions[0];
            EXPECT_EQ(ix.program, kTokenProgram);
            const std::vector<std::string> accounts = isTransfer ? std::vector<std::string>{source, destination, payer.address}
                                                                 : std::vector<std::string>{mint, destination, payer.address};
            EXPECT_EQ(ix.accounts, accounts) << function;
            ASSERT_EQ(ix.data.size(), 9u);
            EXPECT_EQ(ix.data[0], isTransfer ? 3 : 7);
            EXPECT_EQ(littleU64(ix.data, 1), *c.units) << function << " " << c.amount;
        }
    }
}

// Whether each key of a message may be written, by its place and the header.
std::vector<bool> writableKeys(const SolSent& tx) {
    const std::size_t signers = tx.header[0];
    std::vector<bool> out;
    for (std::size_t i = 0; i < tx.keys.size(); ++i) {
        out.push_back(i < signers ? i < signers - tx.header[1] : i < tx.keys.size() - tx.header[2]);
    }
    return out;
}

// A token account is made as the standard SPL library makes it: the
// associated token program's Create, paid and signed by the payer alone,
// naming the owner's associated account of the mint under the mint's own
// token program, the owner, the mint and the programs, with the same
// accounts writable; the rent sysvar the wallet names last is read only.
TEST(SolSendAudit, TokenAccountsAreCreatedAsTheLibraryCreatesThem) {
    const std::string kAssociatedProgram = "ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL";
    const std::string kRentSysvar = "SysvarRent111111111111111111111111111111111";
    const std::string mint = solKey(3).address;
    const std::string owner = solKey(4).address;
    for (const std::string& program : {kTokenProgram, kToken2022}) {
        auto answers = splAnswers(mint, {}, program);
        // The node holds the mint only: the owner's account does not exist yet
        // (one that exists is refused before anything is signed).
        answers["getAccountInfo"] = [mint, mintInfo = answers["getAccountInfo"]](const json& params) {
            return params[0] == mint ? mintInfo(params) : context(nullptr);
        };
        SolSend sol(std::move(answers));
        json answer = sol.host.call("doInvokeContract", {sol.payer.address, mint, "SPL", "createTokenAccount",
                                                         json::array({owner}).dump(), kPassword});
        ASSERT_EQ(answer["Code"], 0) << program << ": " << answer.dump();
        auto sent = sol.sent();
        ASSERT_EQ(sent.size(), 1u) << program;
        const SolSent& tx = sent[0];
        EXPECT_EQ(tx.keys.front(), sol.payer.address) << "the payer pays the fee and signs";
        EXPECT_EQ(tx.header[0], 1) << "no other signer";
        EXPECT_EQ(tx.blockhash, kBlockhash);
        ASSERT_EQ(tx.instructions.size(), 1u);
        const SolInstruction& ix = tx.instructions[0];

        const json library = runPeerScript("solana-spl.mjs", json::array({{{"op", "createAssociated"},
                                                                          {"payer", sol.payer.address},
                                                                          {"owner", owner},
                                                                          {"mint", mint},
                                                                          {"program", program}}}))[0];
        std::vector<std::string> accounts;
        std::vector<bool> writable;
        for (const json& key : library["keys"]) {
            accounts.push_back(key["pubkey"]);
            writable.push_back(key["isWritable"]);
        }
        accounts.push_back(kRentSysvar);
        writable.push_back(false);
        // The library's order: payer, associated account, owner, mint, system
        // program, token program.
        ASSERT_EQ(accounts.size(), 7u);
        EXPECT_EQ(accounts[1], associatedAccount(owner, mint, program));
        EXPECT_EQ((std::vector<std::string>{accounts[0], accounts[2], accounts[3], accounts[4], accounts[5]}),
                  (std::vector<std::string>{sol.payer.address, owner, mint, kSystemProgram, program}));

        EXPECT_EQ(ix.program, kAssociatedProgram) << program;
        EXPECT_EQ(library["programId"], kAssociatedProgram);
        EXPECT_EQ(ix.accounts, accounts) << program;
        EXPECT_EQ(crypto::base64Encode(ix.data), library["data"]) << program;
        const std::vector<bool> keyWritable = writableKeys(tx);
        for (std::size_t i = 0; i < ix.accounts.size(); ++i) {
            const auto at = std::find(tx.keys.begin(), tx.keys.end(), ix.accounts[i]) - tx.keys.begin();
            EXPECT_EQ(keyWritable.at(static_cast<std::size_t>(at)), writable[i]) << program << " " << ix.accounts[i];
        }
    }
}

// The node confirms the receiver's associated token account by listing
// it: an account there that the node itself reports as owned by another
// program than the mint's token program is not a token account of this
// mint and is never paid, read as a balance or minted to.
TEST(SolSendAudit, AListedAccountOutsideTheMintsTokenProgramIsNeverPaid) {
    const std::string mint = solKey(3).address;
    const std::string receiver = solKey(4).address;
    const std::string otherProgram = "BPFLoaderUpgradeab1e11111111111111111111111";
    const SolKey payer = solKey(1);
    const std::string source = associatedAccount(payer.address, mint, kTokenProgram);
    const std::string destination = associatedAccount(receiver, mint, kTokenProgram);
    struct Case { const char* what; std::string program; const char* says; };
    const Case cases[] = {
        {"another program's account", otherProgram, "is not owned by a token program but by"},
        {"an account of the other token program", kToken2022, "belongs to Token-2022, the mint to Token"},
    };
    for (const Case& c : cases) {
        SolSend sol(splAnswers(mint, {{payer.address, {source, kTokenProgram}}, {receiver, {destination, c.program}}}));
        json answer = sol.host.call("doInvokeContract", {payer.address, mint, "SPL", "transfer",
                                                         json::array({receiver, "5"}).dump(), kPassword});
        EXPECT_EQ(answer["Code"], 1) << c.what << ": " << answer.dump();
        EXPECT_NE(answer["Msg"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << answer.dump();
        EXPECT_TRUE(sol.node.asked("sendTransaction").empty()) << c.what;
    }
    SolSend sol(splAnswers(mint, {{receiver, {destination, otherProgram}}}));
    for (const char* function : {"mintTo", "balanceOf"}) {
        const bool read = std::string(function) == "balanceOf";
        const json args = read ? json::array({receiver}) : json::array({receiver, "5"});
        json answer = read ? sol.host.call("doReadContract", {payer.address, mint, "SPL", function, args.dump()})
                           : sol.host.call("doInvokeContract", {payer.address, mint, "SPL", function, args.dump(), kPassword});
        EXPECT_EQ(answer["Code"], 1) << function << ": " << answer.dump();
        EXPECT_NE(answer["Msg"].get<std::string>().find("is not owned by a token program but by " + otherProgram),
                  std::string::npos)
            << function << ": " << answer.dump();
    }
    EXPECT_TRUE(sol.node.asked("sendTransaction").empty());
}

}  // namespace
}  // namespace mistrova::testing
