// The built-in ABI texts: three JSON lists whose entries the contract pages
// and the chains rely on by name, parameters and state mutability.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>

#include "common/builtin_abi.h"

namespace mistrova {
namespace {

using nlohmann::json;

// "address who, uint256 _value"; an unnamed parameter is just its type.
std::string signature(const json& params) {
    std::string out;
    for (const json& p : params) {
        // The separator goes in front of a parameter once something has been written, so there is
        // no trailing comma. An empty list gives "", which is how the tables below write a
        // function with no inputs or no outputs.
        if (!out.empty()) out += ", ";
        out += p.at("type").get<std::string>();
        // The name key must be present even when its text is empty: at() throws on a missing key,
        // and the running test fails.
        const std::string name = p.at("name").get<std::string>();
        if (!name.empty()) out += " " + name;
    }
    return out;
}

// One expected entry of an ABI list. Both parameter lists are held in the form signature() writes,
// so one text comparison covers types, names and order.
struct Entry {
    const char* type;
    const char* name;
    const char* inputs;
    // Compared for functions only; the event row leaves it empty.
    const char* outputs;
    const char* stateMutability;  // "" for an event
};

// Rows stand in the order of the JSON list, because expectEntries pairs them by index.
const Entry kErc20[] = {
    {"function", "name", "", "string", "view"},
    {"function", "symbol", "", "string", "view"},
    {"function", "decimals", "", "uint256", "view"},
    {"function", "totalSupply", "", "uint256", "view"},
    {"function", "balanceOf", "address who", "uint256", "view"},
    {"function", "transfer", "address _to, uint256 _value", "", "nonpayable"},
    {"function", "transferFrom", "address _from, address _to, uint256 _value", "", "nonpayable"},
    {"function", "approve", "address _spender, uint256 _value", "", "nonpayable"},
    {"function", "allowance", "address _owner, address _spender", "uint256 remaining", "view"},
};

const Entry kErc721[] = {
    {"function", "name", "", "string", "view"},
    {"function", "balanceOf", "address owner", "uint256", "view"},
    {"function", "ownerOf", "uint256 tokenId", "address", "view"},
    {"function", "safeTransferFrom", "address from, address to, uint256 tokenId", "", "nonpayable"},
    {"function", "transferFrom", "address from, address to, uint256 tokenId", "", "nonpayable"},
    {"event", "Approval", "address owner, address approved, uint256 tokenId", "", ""},
    {"function", "setApprovalForAll", "address operator, bool approved", "", "nonpayable"},
    {"function", "getApproved", "uint256 tokenId", "address", "view"},
    {"function", "isApprovedForAll", "address owner, address operator", "bool", "view"},
    {"function", "symbol", "", "string", "view"},
    {"function", "tokenURI", "uint256 tokenId", "string", "view"},
    {"function", "totalSupply", "", "uint256", "view"},
};

// Adjacent literals join into one text, so the comma and space ending the first piece of
// mintInfo's outputs are part of the expected value.
const Entry kSpl[] = {
    {"function", "mintInfo", "",
     "address _owner, address _mintAuthority, uint64 _totalSupply, uint64 _decimals, "
     "string _isInitialized, address _freezeAuthority", "view"},
    {"function", "balanceOf", "address _owner", "uint64 _balance", "view"},
    {"function", "balanceOfAccount", "address _account",
     "address _account, address _mint, address _owner, uint64 _balance", "view"},
    {"function", "transfer", "address _toOwner, uint64 _value", "", "nonpayable"},
    {"function", "getTokenAccount", "address _owner",
     "address _account, address _mint, address _owner, uint64 _balance", "view"},
    {"function", "createTokenAccount", "address _owner", "", "nonpayable"},
    {"function", "mintTo", "address _toOwner, uint64 _amount", "", "nonpayable"},
};

class Abi : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; the tests then share the filled G_Abis.
    static void SetUpTestSuite() { InitAbiFile(); }

    static json parsed(const std::string& name) {
        // A lookup by find adds no entry to the map, whose size is itself under test. An unknown
        // name gives null and malformed text gives a discarded value, so a single is_array() check
        // catches both.
        auto it = G_Abis.find(name);
        if (it == G_Abis.end()) return json();
        return json::parse(it->second, nullptr, /*allow_exceptions=*/false);
    }

    static void expectEntries(const std::string& name, std::span<const Entry> expected) {
        SCOPED_TRACE(name);
        const json abi = parsed(name);
        // A failed ASSERT leaves only this helper; the calling test goes on to its own loop.
        ASSERT_TRUE(abi.is_array()) << G_Abis[name];
        // Equal sizes are needed before the loop, since indexing a const JSON array past its end
        // is undefined.
        ASSERT_EQ(abi.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const json& e = abi[i];
            const Entry& x = expected[i];
            SCOPED_TRACE(x.name);
            EXPECT_EQ(e.at("type"), x.type);
            EXPECT_EQ(e.at("name"), x.name);
            EXPECT_EQ(signature(e.at("inputs")), x.inputs);
            // Made a std::string so that the characters are compared, not two pointers.
            if (std::string(x.type) == "function") {
                EXPECT_EQ(signature(e.at("outputs")), x.outputs);
                EXPECT_EQ(e.at("stateMutability"), x.stateMutability);
            } else {
                EXPECT_FALSE(e.contains("stateMutability"));
            }
        }
    }
};

TEST_F(Abi, HoldsExactlyTheThreeBuiltInLists) {
    // The count rules out a fourth list, and the loop proves that the three expected names are
    // there.
    ASSERT_EQ(G_Abis.size(), 3u);
    for (const char* name : {"ERC20", "ERC721", "SPL"}) {
        EXPECT_TRUE(parsed(name).is_array()) << name;
    }
}

TEST_F(Abi, Erc20) {
    expectEntries("ERC20", kErc20);
    for (const json& e : parsed("ERC20")) {
        // The flag must agree with the mutability: balanceOf is view, so true is expected;
        // transfer is nonpayable, so false.
        EXPECT_EQ(e.at("constant"), e.at("stateMutability") == "view") << e.at("name");
        EXPECT_EQ(e.at("payable"), false) << e.at("name");
    }
}

TEST_F(Abi, Erc721) {
    expectEntries("ERC721", kErc721);
    for (const json& e : parsed("ERC721")) {
        for (const char* list : {"inputs", "outputs"}) {
            // An entry may lack a list, as an event can have no outputs, and at() would throw on
            // it.
            if (!e.contains(list)) continue;
            for (const json& p : e.at(list)) EXPECT_EQ(p.at("internalType"), p.at("type")) << e.at("name");
        }
        if (e.at("type") == "event") {
            EXPECT_EQ(e.at("anonymous"), false);
            // A non-anonymous event spends one of its four log topics on its signature, which
            // leaves exactly three for owner, approved and tokenId.
            for (const json& p : e.at("inputs")) EXPECT_EQ(p.at("indexed"), true) << p.at("name");
        }
    }
}

TEST_F(Abi, Spl) {
    expectEntries("SPL", kSpl);
    // Only the transfer is marked non-constant. The pages decide between
    // reading and invoking by stateMutability alone, so the flag is advisory.
    const std::set<std::string> nonConstant = {"transfer"};
    for (const json& e : parsed("SPL")) {
        const std::string name = e.at("name");
        // Unlike in ERC20, the flag does not follow stateMutability: mintTo and createTokenAccount
        // are nonpayable, yet true is expected for both.
        EXPECT_EQ(e.at("constant"), !nonConstant.contains(name)) << name;
        EXPECT_EQ(e.at("payable"), false) << name;
    }
}

}  // namespace
}  // namespace mistrova
