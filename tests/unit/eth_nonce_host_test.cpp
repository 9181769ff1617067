// Sends in a row before a block is mined, through the bridge host against a
// real development node with automatic mining turned off: each send must
// take the nonce after the previous one, whichever operation made it, and
// even when the node's own count lags behind what it has taken.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ethchain/eth_node.h"
#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/lying_proxy.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;
using ethchain::tx::U256;

constexpr const char* kPassword = "password1";
constexpr const char* kOneEther = "0xde0b6b3a7640000";

// A contract whose every call returns 42: its creation code copies the ten
// bytes of runtime code after it and returns them.
constexpr const char* kAnswerBin = "600a600c600039600a6000f3602a60005260206000f3";
constexpr const char* kAnswerAbi =
    R"([{"type":"function","name":"answer","inputs":[],"outputs":[{"name":"","type":"uint256"}],)"
    R"("stateMutability":"nonpayable"}])";

U256 quantityOf(const json& value) { return ethchain::parseQuantity(value).value(); }

class NonceInARow : public ::testing::Test {
protected:
    AnvilNode anvil;
    LyingProxy proxy{anvil.url(), nullptr};
    TempDir home;
    TempDir folder;
    std::unique_ptr<BridgeProcess> host;

    void SetUp() override {
        std::ofstream(folder.path() / "Answer.bin") << kAnswerBin;
        std::ofstream(folder.path() / "Answer.abi") << kAnswerAbi;
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"ethAddress", proxy.url()}, {"language", "en"}, {"contractDir", folder.str()}};
        ASSERT_EQ(call("doConfig", {settings.dump()})["Code"], 0);
        ASSERT_EQ(call("doImportAccount", {kPassword, "dev", kDevKey})["Code"], 0);
    }

    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json transfer(const std::string& ether) {
        return call("doTransfer", {kDevAddress, kDevAddress2, ether, kPassword});
    }
    // The hash a successful send answers ("Success:0x…" for a transfer).
    static std::string hashOf(const json& answer) {
        const std::string msg = answer["Msg"];
        return msg.starts_with("Success:") ? msg.substr(8) : msg;
    }
    std::uint64_t nonceOf(const std::string& hash) {
        return static_cast<std::uint64_t>(quantityOf(anvil.rpc("eth_getTransactionByHash", {hash})["nonce"]));
    }
    U256 balanceOf(const char* address) { return quantityOf(anvil.rpc("eth_getBalance", {address, "latest"})); }
    std::uint64_t minedCount() {
        return static_cast<std::uint64_t>(quantityOf(anvil.rpc("eth_getTransactionCount", {kDevAddress, "latest"})));
    }
};

// A transfer, a contract call, a deployment and another transfer made before
// the next block all land, with consecutive nonces.
TEST_F(NonceInARow, EverySendingPathTakesTheNextNonce) {
    json deployed = call("doDeployContract", {kDevAddress, "Answer.bin", kPassword, "", ""});
    ASSERT_EQ(deployed["Code"], 0) << deployed.dump();
    // Mined right after it is taken; the node may report it a moment later.
    json receipt = anvil.rpc("eth_getTransactionReceipt", {hashOf(deployed)});
    for (int i = 0; i < 100 && receipt.is_null(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        receipt = anvil.rpc("eth_getTransactionReceipt", {hashOf(deployed)});
    }
    ASSERT_EQ(receipt["status"], "0x1") << receipt.dump();
    const std::string contract = receipt["contractAddress"];

    anvil.rpc("evm_setAutomine", {false});
    const std::uint64_t first = minedCount();
    const U256 recipientBefore = balanceOf(kDevAddress2);
    const std::vector<std::vector<std::string>> sends = {
        {"doTransfer", kDevAddress, kDevAddress2, "1", kPassword},
        {"doInvokeContract", kDevAddress, contract, "Answer.abi", "answer", "[]", kPassword},
        {"doDeployContract", kDevAddress, "Answer.bin", kPassword, "", ""},
        {"doTransfer", kDevAddress, kDevAddress2, "2", kPassword},
    };
    std::vector<std::string> hashes;
    for (const auto& send : sends) {
        json answer = call(send[0], std::vector<std::string>(send.begin() + 1, send.end()));
        ASSERT_EQ(answer["Code"], 0) << send[0] << " #" << hashes.size() + 1 << ": " << answer.dump();
        hashes.push_back(hashOf(answer));
    }
    anvil.rpc("evm_mine");

    for (std::size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(nonceOf(hashes[i]), first + i) << sends[i][0];
        EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {hashes[i]})["status"], "0x1") << sends[i][0];
    }
    EXPECT_EQ(balanceOf(kDevAddress2) - recipientBefore, 3 * quantityOf(kOneEther));
    // The count is asked including the node's pool.
    const auto asked = proxy.asked("eth_getTransactionCount");
    ASSERT_FALSE(asked.empty());
    for (const json& params : asked) EXPECT_EQ(params, json({"0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266", "pending"}));
}

// A node whose count leaves out its own pool (as one behind a provider that
// spreads requests over several nodes can): the wallet's own record of what
// it sent keeps the second payment from replacing the first. A send the node
// refused uses up nothing.
TEST_F(NonceInARow, ACountThatLagsBehindTheNodesPoolIsNotTrusted) {
    proxy.setRewrite([this](const std::string& method, const json& params, json& answer) {
        if (method == "eth_getTransactionCount") {
            answer["result"] = anvil.rpc("eth_getTransactionCount", {params[0], "latest"});
        }
    });
    anvil.rpc("evm_setAutomine", {false});
    const std::uint64_t first = minedCount();
    const U256 recipientBefore = balanceOf(kDevAddress2);

    json one = transfer("1");
    ASSERT_EQ(one["Code"], 0) << one.dump();
    json tooMuch = transfer("1000000000");
    ASSERT_EQ(tooMuch["Code"], 15) << tooMuch.dump();
    json two = transfer("2");
    ASSERT_EQ(two["Code"], 0) << two.dump();
    anvil.rpc("evm_mine");

    EXPECT_EQ(nonceOf(hashOf(one)), first);
    EXPECT_EQ(nonceOf(hashOf(two)), first + 1);
    EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {hashOf(one)})["status"], "0x1");
    EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {hashOf(two)})["status"], "0x1");
    EXPECT_EQ(balanceOf(kDevAddress2) - recipientBefore, 3 * quantityOf(kOneEther));
}

// A node that dropped the wallet's last transaction from its pool gets the
// next one at its own count: a nonce above a forgotten one would leave a gap
// the new payment waits behind for ever.
TEST_F(NonceInARow, ATransactionTheNodeDroppedFreesItsNonce) {
    anvil.rpc("evm_setAutomine", {false});
    const std::uint64_t first = minedCount();
    const U256 recipientBefore = balanceOf(kDevAddress2);

    json dropped = transfer("1");
    ASSERT_EQ(dropped["Code"], 0) << dropped.dump();
    anvil.rpc("anvil_dropTransaction", {hashOf(dropped)});
    ASSERT_TRUE(anvil.rpc("eth_getTransactionByHash", {hashOf(dropped)}).is_null());

    json next = transfer("2");
    ASSERT_EQ(next["Code"], 0) << next.dump();
    anvil.rpc("evm_mine");
    EXPECT_EQ(nonceOf(hashOf(next)), first);
    EXPECT_EQ(anvil.rpc("eth_getTransactionReceipt", {hashOf(next)})["status"], "0x1");
    EXPECT_EQ(balanceOf(kDevAddress2) - recipientBefore, 2 * quantityOf(kOneEther));
}

}  // namespace
}  // namespace mistrova::testing
