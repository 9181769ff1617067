// Which chain a network's node may serve, through the bridge host against a
// real development node behind a proxy that can change its chain id: a node
// on another network's chain gets nothing signed, a node whose chain changed
// gets nothing signed until its address is saved again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/anvil_node.h"
#include "support/bridge_process.h"
#include "support/host_answers.h"
#include "support/lying_proxy.h"
#include "support/temp_dir.h"

namespace mistrova::testing {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "password1";

// A host whose three Ethereum-family networks all use one node.
class PinHost {
public:
    explicit PinHost(const std::string& nodeUrl) {
        host = std::make_unique<BridgeProcess>(home.str());
        json settings = {{"ethAddress", nodeUrl}, {"polAddress", nodeUrl}, {"phrsAddress", nodeUrl}, {"language", "en"}};
        if (call("doConfig", {settings.dump()})["Code"] != 0) throw std::runtime_error("settings not saved");
        if (call("doImportAccount", {kPassword, "dev", kDevKey})["Code"] != 0) throw std::runtime_error("no import");
    }
    json call(const std::string& name, const std::vector<std::string>& args) {
        return envelope(host->callTexts(name, args));
    }
    json transfer() { return call("doTransfer", {kDevAddress, kDevAddress2, "0.5", kPassword}); }
    void useNetwork(const std::string& net) {
        if (call("doChangeNet", {net})["Code"] != 0) throw std::runtime_error("no network " + net);
    }

    TempDir home;
    std::unique_ptr<BridgeProcess> host;
};

LyingProxy::Rewrite reportChain(const std::string& id) {
    return [id](const std::string& method, const json&, json& answer) {
        if (method == "eth_chainId") answer["result"] = id;
    };
}

std::string messageOf(const json& answer) { return answer["Msg"].is_string() ? answer["Msg"].get<std::string>() : ""; }

// The public id of Ethereum (1) or Polygon (137) answered by another
// network's node is refused from the very first answer, for sends and
// balances alike, before anything is signed.
TEST(ChainPin, ANodeOnAnotherNamedNetworksChainSignsNothing) {
    AnvilNode anvil({"--chain-id", "1"});
    LyingProxy proxy(anvil.url(), nullptr);
    PinHost host(proxy.url());
    struct Case { const char* reported; const char* net; const char* owner; };
    const Case cases[] = {
        {"0x1", "Polygon", "Ethereum"},  // what the node really serves
        {"0x1", "Pharos", "Ethereum"},
        {"0x89", "Ethereum", "Polygon"},
        {"0x89", "Pharos", "Polygon"},
    };
    for (const Case& c : cases) {
        proxy.setRewrite(reportChain(c.reported));
        host.useNetwork(c.net);
        const std::string where = std::string(c.net) + " on " + c.reported;
        json refused = host.transfer();
        EXPECT_EQ(refused["Code"], 14) << where << ": " << refused.dump();
        EXPECT_NE(messageOf(refused).find("the chain of " + std::string(c.owner)), std::string::npos)
            << where << ": " << refused.dump();
        EXPECT_EQ(host.call("doGetBalance", {kDevAddress})["Code"], 17) << where;
    }
    EXPECT_TRUE(proxy.asked("eth_sendRawTransaction").empty());

    // Each on its own chain is served.
    proxy.setRewrite(nullptr);
    host.useNetwork("Ethereum");
    json paid = host.transfer();
    ASSERT_EQ(paid["Code"], 0) << paid.dump();
    EXPECT_EQ(anvil.minedReceipt(messageOf(paid).substr(8))["status"], "0x1");
    proxy.setRewrite(reportChain("0x89"));
    host.useNetwork("Polygon");
    json balance = json::parse(messageOf(host.call("doGetBalance", {kDevAddress})));
    EXPECT_EQ(balance["ChainId"], "137");
}

// One node saved for two networks: the chain it was first pinned for keeps
// it, the other network's sends are refused unsigned.
TEST(ChainPin, AnIdPinnedForAnotherNetworkIsRefused) {
    AnvilNode anvil;
    LyingProxy proxy(anvil.url(), nullptr);
    PinHost host(proxy.url());
    ASSERT_EQ(host.transfer()["Code"], 0);  // Ethereum: 31337 pinned
    const auto sent = proxy.asked("eth_sendRawTransaction").size();
    for (const char* net : {"Polygon", "Pharos"}) {
        host.useNetwork(net);
        json refused = host.transfer();
        EXPECT_EQ(refused["Code"], 14) << net << ": " << refused.dump();
        EXPECT_NE(messageOf(refused).find("chain id 31337, the chain of Ethereum"), std::string::npos) << refused.dump();
    }
    EXPECT_EQ(proxy.asked("eth_sendRawTransaction").size(), sent);
}

// The refusal of a changed chain id says to save the node address again;
// doing so, with the very same text, lets the next send through.
TEST(ChainPin, SavingTheSameAddressAgainStartsThePinAfresh) {
    AnvilNode anvil;
    LyingProxy proxy(anvil.url(), reportChain("0x7a6a"));  // 31338 at first
    PinHost host(proxy.url());
    json balance = json::parse(messageOf(host.call("doGetBalance", {kDevAddress})));
    ASSERT_EQ(balance["ChainId"], "31338");

    proxy.setRewrite(nullptr);  // the node's real 31337 from now on
    json refused = host.transfer();
    EXPECT_EQ(refused["Code"], 14) << refused.dump();
    EXPECT_NE(messageOf(refused).find("now reports chain id 31337, but it reported chain id 31338"), std::string::npos)
        << refused.dump();
    EXPECT_TRUE(proxy.asked("eth_sendRawTransaction").empty());

    // The settings page writes every setting, the unchanged address included.
    json settings = {{"ethAddress", proxy.url()}, {"polAddress", proxy.url()}, {"phrsAddress", proxy.url()},
                     {"solAddress", ""}, {"contractDir", ""}, {"language", "en"}};
    ASSERT_EQ(host.call("doConfig", {settings.dump()})["Code"], 0);
    json paid = host.transfer();
    ASSERT_EQ(paid["Code"], 0) << paid.dump();
    EXPECT_EQ(anvil.minedReceipt(messageOf(paid).substr(8))["status"], "0x1");
}

}  // namespace
}  // namespace mistrova::testing
