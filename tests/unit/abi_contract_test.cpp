// ABI texts: functions, constructor, selectors, overloads, type names, and
// clear failures on anything that is not an ABI.
#include <gtest/gtest.h>

#include "abicodec/contract_abi.h"
#include "base/hex.h"
#include "common/builtin_abi.h"

namespace mistrova::abi {
namespace {

TEST(AbiTypes, CanonicalNames) {
    struct Case { const char* text; const char* canonical; bool dynamic; std::size_t head; };
    // head is the number of bytes a type takes in the fixed part of the data. A static type takes
    // all its words there: address[3] is 3 * 32 = 96 and (uint,bool)[2] is 2 * 2 * 32 = 128. A
    // dynamic one takes a single word for its offset, so string[2] is 32 despite its two elements.
    const Case cases[] = {
        {"uint", "uint256", false, 32},          {"int", "int256", false, 32},
        {"uint8", "uint8", false, 32},           {"bytes32", "bytes32", false, 32},
        {"address[3]", "address[3]", false, 96}, {"bytes", "bytes", true, 32},
        {"string[2]", "string[2]", true, 32},    {"uint256[][2]", "uint256[][2]", true, 32},
        {"(uint,bool)[2]", "(uint256,bool)[2]", false, 128},
        {"(uint8,(string,bytes4)[])", "(uint8,(string,bytes4)[])", true, 32},
        {"function", "function", false, 32},
    };
    for (const Case& c : cases) {
        auto type = parseTypeName(c.text);
        ASSERT_TRUE(type) << c.text << ": " << type.error().message;
        EXPECT_EQ(type->canonical(), c.canonical);
        EXPECT_EQ(type->isDynamic(), c.dynamic) << c.text;
        EXPECT_EQ(type->headSize(), c.head) << c.text;
    }
}

TEST(AbiTypes, RefusesMalformedNames) {
    // The brackets balance and each level is a tuple with one member, so the depth of 40 is the
    // only thing left to refuse.
    const std::string deep = std::string(40, '(') + "uint8" + std::string(40, ')');
    // The list needs one element type, so deep goes in as a C string like the literals. The last
    // name asks for 65536 * 65536 = 2^32 elements, a size that must be refused from the name
    // alone.
    for (const std::string bad : {"", "uint7", "uint512", "uint08", "int0", "bytes0", "bytes33", "bytes032",
                                  "float", "fixed128x18", "uint256[0]", "uint256[", "uint256]", "uint256[01]",
                                  "()", "(uint8", "(uint8,)", "tuple", "uint256[65537]", " uint8", deep.c_str(),
                                  "uint256[65536][65536]"}) {
        EXPECT_FALSE(parseTypeName(bad)) << bad;
    }
}

TEST(AbiParse, FunctionsConstructorAndIgnoredEntries) {
    auto abi = parseContractAbi(R"([
        {"type":"constructor","inputs":[{"name":"supply","type":"uint256"}],"stateMutability":"nonpayable"},
        {"type":"event","name":"Transfer","inputs":[{"name":"from","type":"address","indexed":true}]},
        {"type":"error","name":"Nope","inputs":[]},
        {"type":"fallback"}, {"type":"receive","stateMutability":"payable"},
        {"name":"old","constant":true,"inputs":[],"outputs":[{"name":"","type":"uint8"}]},
        {"type":"function","name":"pay","payable":true,"inputs":[]},
        {"type":"function","name":"put","inputs":[{"name":"p","type":"tuple[]","components":[
            {"name":"a","type":"address"},{"name":"b","type":"bytes"}]}],"outputs":[],"stateMutability":"nonpayable"}
    ])");
    ASSERT_TRUE(abi) << abi.error().message;
    ASSERT_TRUE(abi->constructor);
    ASSERT_EQ(abi->constructor->inputs.size(), 1u);
    EXPECT_EQ(abi->constructor->inputs[0].typeText, "uint256");
    // The event, error, fallback and receive entries add no function and no failure. "old" has no
    // "type" and still counts as a function, so the list is old, pay, put, in the order of the
    // text.
    ASSERT_EQ(abi->functions.size(), 3u);
    EXPECT_EQ(abi->functions[0].stateMutability, "view");  // from "constant"
    EXPECT_EQ(abi->functions[1].stateMutability, "payable");
    // The signature spells a tuple out as its member types, because the selector is computed from
    // that form. typeText keeps the word the ABI used.
    EXPECT_EQ(abi->functions[2].signature, "put((address,bytes)[])");
    EXPECT_EQ(abi->functions[2].inputs[0].typeText, "tuple[]");
}

TEST(AbiParse, SelectorsOfTheBuiltInTokenAbi) {
    // Has to come before the lookup, since at() throws when the key is not there.
    InitAbiFile();
    auto abi = parseContractAbi(G_Abis.at("ERC20"));
    ASSERT_TRUE(abi) << abi.error().message;
    struct Case { const char* selector; const char* signature; };
    const Case cases[] = {{"06fdde03", "name()"}, {"a9059cbb", "transfer(address,uint256)"},
                          {"70a08231", "balanceOf(address)"}, {"dd62ed3e", "allowance(address,address)"}};
    for (const Case& c : cases) {
        auto bytes = fromHex(c.selector);
        ASSERT_TRUE(bytes);
        // The lookup takes exactly four bytes; each 8-digit selector in the table decodes to four,
        // so the indexes stay in range.
        const Function* f = abi->findBySelector({(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]});
        ASSERT_NE(f, nullptr) << c.signature;
        EXPECT_EQ(f->signature, c.signature);
    }
    // An unknown selector gives a null pointer rather than an error, so callers have to test for
    // it.
    EXPECT_EQ(abi->findBySelector({0, 0, 0, 0}), nullptr);
    EXPECT_FALSE(abi->constructor);
}

TEST(AbiParse, OverloadsGetUniqueNames) {
    auto abi = parseContractAbi(R"([
        {"type":"function","name":"f","inputs":[]},
        {"type":"function","name":"f","inputs":[{"name":"x","type":"uint256"}]},
        {"type":"function","name":"g","inputs":[]}])");
    ASSERT_TRUE(abi);
    // When a name occurs twice, both functions get their full signature as unique name, the first
    // one included. A name that occurs once stays bare, as g does below.
    EXPECT_EQ(abi->functions[0].uniqueName, "f()");
    EXPECT_EQ(abi->functions[1].uniqueName, "f(uint256)");
    EXPECT_EQ(abi->functions[2].uniqueName, "g");
    EXPECT_EQ(abi->byName("f").size(), 2u);
    // Parameter types are part of the signature, so overloads with one name still have different
    // selectors.
    EXPECT_NE(abi->functions[0].selector, abi->functions[1].selector);
}

TEST(AbiParse, ClearFailuresOnWhatIsNotAnAbi) {
    std::string many = "[";
    for (int i = 0; i < 10000; ++i) many += R"({"type":"function","name":"f)" + std::to_string(i) + R"(","inputs":[]},)";
    // Replaces the comma after the last entry, which would make the list invalid JSON.
    many.back() = ']';
    ASSERT_TRUE(parseContractAbi(many));  // large but honest: fine

    struct Case { std::string text; const char* error; };
    // The messages name the place from the outside in: "f: inputs: invalid type: uint7" is the
    // function, then its list, then the fault. The last text has balanced brackets, so its 200000
    // levels have to be refused for their depth, with an error and not an exhausted stack.
    const Case cases[] = {
        {"not json", "invalid ABI: invalid JSON text"},
        {"{}", "invalid ABI: not a JSON list"},
        {"[1]", "invalid ABI: an entry is not an object"},
        {R"([{"type":"method","name":"f"}])", "invalid ABI: unknown entry type \"method\""},
        {R"([{"type":5}])", "invalid ABI: \"type\" is not a text"},
        {R"([{"type":"function","inputs":[]}])", "invalid ABI: function without a name"},
        {R"([{"type":"function","name":"f","inputs":{}}])", "invalid ABI: f: \"inputs\" is not a list"},
        {R"([{"type":"function","name":"f","inputs":[{"type":"uint7"}]}])", "invalid ABI: f: inputs: invalid type: uint7"},
        {R"([{"type":"function","name":"f","inputs":[{"name":"x"}]}])", "invalid ABI: f: inputs: parameter without a type"},
        {R"([{"type":"function","name":"f","inputs":[{"type":"tuple"}]}])", "invalid ABI: f: inputs: tuple without components"},
        {R"([{"type":"constructor"},{"type":"constructor"}])", "invalid ABI: more than one constructor"},
        {std::string(200000, '[') + std::string(200000, ']'), "invalid ABI: JSON text nested too deeply"},
    };
    for (const Case& c : cases) {
        auto abi = parseContractAbi(c.text);
        // Only the first 60 characters are shown, since the nested case is 400000 characters long.
        ASSERT_FALSE(abi) << c.text.substr(0, 60);
        EXPECT_EQ(abi.error().message, c.error);
    }
}

}  // namespace
}  // namespace mistrova::abi
