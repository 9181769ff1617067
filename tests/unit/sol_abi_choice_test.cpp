// Which function of a folder ABI a Solana contract call takes when the name
// is overloaded: the first in ABI order with as many inputs as parameters
// were given, as on the Ethereum side.
#include <gtest/gtest.h>

#include "solchain/abi_choice.h"

namespace mistrova::solchain {
namespace {

constexpr const char* kOverloads = R"([
  {"type":"function","name":"transfer","inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}],"outputs":[]},
  {"type":"function","name":"transfer","inputs":[{"name":"id","type":"bytes32"}],"outputs":[]},
  {"type":"function","name":"transfer","inputs":[{"name":"to","type":"bytes32"},{"name":"amount","type":"uint64"}],"outputs":[]},
  {"type":"function","name":"mintInfo","inputs":[],"outputs":[]}
])";

TEST(SolAbiChoice, TheFirstOverloadTakingTheCountIsChosen) {
    auto abi = abi::parseContractAbi(kOverloads);
    ASSERT_TRUE(abi) << abi.error().message;
    struct Case { const char* name; std::size_t count; const char* signature; };
    const Case cases[] = {
        {"transfer", 2, "transfer(address,uint256)"},  // not the later transfer(bytes32,uint64)
        {"transfer", 1, "transfer(bytes32)"},
        {"transfer", 3, "transfer(address,uint256)"},  // none takes 3: the first, whose count refuses the call
        {"mintInfo", 0, "mintInfo()"},
        {"mintInfo", 1, "mintInfo()"},
    };
    for (const Case& c : cases) {
        const abi::Function* chosen = functionTaking(*abi, c.name, c.count);
        ASSERT_NE(chosen, nullptr) << c.name;
        EXPECT_EQ(chosen->signature, c.signature) << c.name << " with " << c.count;
    }
    EXPECT_EQ(functionTaking(*abi, "approve", 2), nullptr);
    EXPECT_EQ(functionTaking(*abi, "Transfer", 2), nullptr) << "names match exactly";
}

}  // namespace
}  // namespace mistrova::solchain
