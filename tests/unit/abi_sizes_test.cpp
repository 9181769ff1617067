// Sizes of ABI types: a head size that would not fit a size_t, or that
// passes the size limit only after wrapping around, is refused where the
// type is read, and the decoder refuses such a type built by hand instead
// of dividing or adding with the wrapped number.
#include <gtest/gtest.h>

#include <string>

#include "abicodec/codec.h"
#include "abicodec/contract_abi.h"
#include "base/hex.h"

namespace mistrova::abi {
namespace {

using Kind = Type::Kind;

std::string word(const std::string& hexValue) { return std::string(64 - hexValue.size(), '0') + hexValue; }

// 32 * 65536^4 is 2^69: a multiple of 2^64, so the product wraps to 0.
const char* const kWrapsToZero = "uint256[65536][65536][65536][65536]";
// 32 * 859 * 859 * 761 * 409 * 167 * 15030 is 2^64 + 6464: it wraps to a
// head of 202 words, well within the limit.
const char* const kWrapsToSmall = "uint256[859][859][761][409][167][15030]";

TEST(AbiSizes, TypesTooLargeAreRefusedWhereverTheyNest) {
    const std::string refused[] = {
        kWrapsToZero,
        std::string(kWrapsToZero) + "[]",
        kWrapsToSmall,
        std::string("(bool,") + kWrapsToSmall + ")[]",
        "uint256[65536][9]",          // 18 MiB: over the limit without wrapping
        "(uint256[65536][8],bool)",   // one word over the limit
        "(uint256[65536][8],bool)[]", // the same inside a dynamic array
        "(string,uint8[65536][65536])",
    };
    for (const std::string& text : refused) {
        auto type = parseTypeName(text);
        ASSERT_FALSE(type) << text << " read with head " << type->headSize().value_or(0);
        EXPECT_TRUE(type.error().message.starts_with("type too large: ")) << type.error().message;
    }

    // At the limit, and dynamic types of any nesting whose static parts are small.
    struct Fits { const char* text; std::size_t head; };
    const Fits fits[] = {
        {"uint256[65536][8]", std::size_t{1} << 24},
        {"uint256[65536][8][]", 32},
        {"(uint256[65536][4],bytes32[65536][4])", std::size_t{1} << 24},
        {"string[65536][65536][65536][65536]", 32},
    };
    for (const Fits& f : fits) {
        auto type = parseTypeName(f.text);
        ASSERT_TRUE(type) << f.text << ": " << type.error().message;
        EXPECT_EQ(type->headSize(), f.head) << f.text;
    }
}

TEST(AbiSizes, AnAbiWithSuchAnOutputIsRefused) {
    struct Case { std::string output; const char* error; };
    const Case cases[] = {
        {R"({"type":"uint256[65536][65536][65536][65536][]"})",
         "invalid ABI: f: outputs: type too large: uint256[65536][65536][65536][65536][]"},
        {R"({"type":"tuple[65536][65536][65536][65536][]","components":[{"type":"uint256"}]})",
         "invalid ABI: f: outputs: type too large: tuple[65536][65536][65536][65536][]"},
        {R"({"type":"tuple[]","components":[{"type":"uint256[859][859][761][409][167][15030]"}]})",
         "invalid ABI: f: outputs: components: type too large: uint256[859][859][761][409][167][15030]"},
    };
    for (const Case& c : cases) {
        auto abi = parseContractAbi(R"([{"type":"function","name":"f","inputs":[],"outputs":[)" + c.output + "]}]");
        ASSERT_FALSE(abi) << c.output;
        EXPECT_EQ(abi.error().message, c.error);
    }
}

Type uint256() { return Type{Kind::Uint, 256, {}}; }
Type fixedArray(Type element, std::size_t count) { return Type{Kind::FixedArray, count, {std::move(element)}}; }
Type dynamicArray(Type element) { return Type{Kind::Array, 0, {std::move(element)}}; }

// Types built by hand never pass the parser's limits; decoding them
// against a two-word answer (offset 0x20, length 1) must fail, not trap.
TEST(AbiSizes, DecodingATypeBuiltByHandChecksItsSizes) {
    Type wraps = uint256();
    for (int i = 0; i < 4; ++i) wraps = fixedArray(std::move(wraps), 65536);
    EXPECT_FALSE(wraps.headSize()) << "a head of " << wraps.headSize().value_or(0) << " bytes";
    struct Case { const char* what; Type type; const char* error; };
    const Case cases[] = {
        {"static head wrapping to 0", wraps, "type too large: "},
        {"inside a dynamic array", dynamicArray(wraps), "type too large: "},
        {"in a tuple", Type{Kind::Tuple, 0, {uint256(), wraps}}, "type too large: "},
        {"element of no size", dynamicArray(fixedArray(uint256(), 0)), "length points outside the data"},
    };
    const auto data = fromHex(word("20") + word("1")).value();
    for (const Case& c : cases) {
        auto decoded = decode(std::span(&c.type, 1), data);
        ASSERT_FALSE(decoded) << c.what;
        EXPECT_TRUE(decoded.error().message.starts_with(c.error)) << c.what << ": " << decoded.error().message;
    }
}

}  // namespace
}  // namespace mistrova::abi
