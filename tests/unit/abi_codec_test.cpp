// The Solidity ABI codec: encodings equal a standard library's byte for
// byte, decoding gives the same texts back, and hostile return data fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "abicodec/codec.h"
#include "abicodec/contract_abi.h"
#include "base/hex.h"
#include "ethchain/abi_text.h"
#include "support/node_script.h"

namespace mistrova::abi {
namespace {

using nlohmann::json;

struct Vector {
    const char* signature;
    std::string args;  // JSON list of page texts, in canonical form so they decode back equal
};

// At 100 bytes the text spans several words: it fills three of 32 bytes and puts 4 bytes into a
// fourth, so both the length and the padding of the last word are tested.
const std::string kLong(100, 'x');

// Every type, static and dynamic nesting, empty arrays, tuples with dynamic members.
const Vector kVectors[] = {
    {"f()", "[]"},
    {"u(uint8,uint16,uint24,uint32,uint64,uint128,uint256)",
     R"(["255","65535","16777215","4294967295","18446744073709551615","1",
         "115792089237316195423570985008687907853269984665640564039457584007913129639935"])"},
    {"i(int8,int16,int32,int64,int256,int256,int24)",
     R"(["-128","32767","-1","-9223372036854775808",
         "-57896044618658097711785492504343953926634992332820282019728792003956564819968","0","-8388608"])"},
    {"a(address,bool,bool)", R"(["0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266","true","false"])"},
    {"b(bytes1,bytes4,bytes32,bytes,bytes)",
     R"(["0xff","0xdeadbeef","0x)" "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff" R"(","0x","0x0102030405"])"},
    {"s(string,string,string)", R"(["", "多语言 ✓", ")" + kLong + R"("])"},
    {"arr(uint256[],uint256[],address[2],string[],bytes[2])",
     R"([["1","2","3"],[],["0x70997970C51812dc3A010C7d01b50e0d17dc79C8","0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266"],
         ["a","",")" "0123456789012345678901234567890123456789" R"("],["0x","0xabcd"]])"},
    {"nest(uint256[][],string[][2],int8[2][3])",
     R"([[["1"],[],["2","3"]],[["x"],[]],[["-1","1"],["2","-2"],["0","127"]]])"},
    {"t((uint256,string),(address,(bool,bytes)[])[])",
     R"([["7","seven"],[["0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266",[["true","0x01"],["false","0x"]]]]])"},
    {"st((uint8,bytes32)[2],(uint256,bool))",
     R"([[["1","0x)" "0000000000000000000000000000000000000000000000000000000000000001" R"("],
          ["2","0x)" "0000000000000000000000000000000000000000000000000000000000000002" R"("]],["9","true"]])"},
    {"transfer(address,uint256)", R"(["0x70997970C51812dc3A010C7d01b50e0d17dc79C8","2500000"])"},
};

// The peer script runs once for the whole suite with all vectors in one batch, and its answers are
// shared through expected_. Answer i belongs to kVectors[i], so the order of the cases must be
// kept.
class AbiVectors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        json cases = json::array();
        for (const Vector& v : kVectors) cases.push_back({{"signature", v.signature}, {"args", json::parse(v.args)}});
        expected_ = new json(testing::runPeerScriptCached("abi-encode.mjs", cases));
    }
    static void TearDownTestSuite() { delete expected_; }
    static json* expected_;
};
json* AbiVectors::expected_ = nullptr;

// A JSON string gives its bare content and anything else its JSON text: "7" becomes 7, while
// ["1","2"] stays as it is. stringToValue is given this form and valueToString has to return it.
std::string textOf(const json& arg) { return arg.is_string() ? arg.get<std::string>() : arg.dump(); }

TEST_F(AbiVectors, EncodeAndDecodeLikeTheStandardLibrary) {
    // Checked before the loop, because expected_ is indexed in step with kVectors.
    ASSERT_EQ(expected_->size(), std::size(kVectors));
    for (std::size_t i = 0; i < std::size(kVectors); ++i) {
        const json& theirs = (*expected_)[i];
        SCOPED_TRACE(kVectors[i].signature);
        // The peer gives the ABI of one function as a single entry; the brackets make it the list
        // that parseContractAbi asks for.
        auto abi = parseContractAbi("[" + theirs["abi"].dump() + "]");
        ASSERT_TRUE(abi) << abi.error().message;
        ASSERT_EQ(abi->functions.size(), 1u);
        const Function& f = abi->functions[0];
        EXPECT_EQ(f.signature, kVectors[i].signature);
        EXPECT_EQ("0x" + toHex(f.selector), theirs["selector"]);

        const json args = json::parse(kVectors[i].args);
        std::vector<Value> values;
        for (std::size_t k = 0; k < f.inputs.size(); ++k) {
            auto value = ethchain::stringToValue(f.inputs[k].type, textOf(args[k]));
            ASSERT_TRUE(value) << value.error().message;
            values.push_back(std::move(*value));
        }
        auto call = f.encodeCall(values);
        ASSERT_TRUE(call) << call.error().message;
        EXPECT_EQ("0x" + toHex(*call), theirs["data"]);

        // Decoding starts from the peer's bytes, not from the call encoded above, so a mistake
        // made alike in encoding and decoding cannot cancel itself out.
        auto theirData = fromHexPrefixed(theirs["data"].get<std::string>());
        ASSERT_TRUE(theirData);
        // The first 4 bytes are the selector. Offsets in the arguments count from the byte after
        // it, so it has to be cut off or each offset would point 4 bytes too early.
        auto decoded = decode(f.inputTypes(), std::span(*theirData).subspan(4));
        ASSERT_TRUE(decoded) << decoded.error().message;
        ASSERT_EQ(decoded->size(), args.size());
        for (std::size_t k = 0; k < args.size(); ++k) {
            EXPECT_EQ(ethchain::valueToString((*decoded)[k]), textOf(args[k]));
        }
        // This compares addresses: the lookup has to return the very element held in
        // abi->functions, not an equal copy.
        EXPECT_EQ(abi->findBySelector(f.selector), &f);
    }
}

// ---- hostile return data ----

std::string word(const std::string& hexValue) { return std::string(64 - hexValue.size(), '0') + hexValue; }
// Already 64 digits, a full word, so the cases append it without word(), which pads shorter hex on
// the left: word("20") is the number 32 in 32 bytes.
const std::string kHuge = "8" + std::string(63, '0');  // 2^255

// The types are written as one tuple, such as "(int16,uint8)", but its components are decoded as a
// plain list, so the outer brackets add no offset to the data. A bad type name or bad hex comes
// back as an error too, which is why the cases compare the message and not just the failure.
Result<std::vector<Value>> decodeText(const std::string& types, const std::string& hex) {
    auto type = parseTypeName(types);
    if (!type) return fail(type.error());
    auto data = fromHex(hex);
    if (!data) return fail(data.error());
    return decode(type->components, *data);
}

TEST(AbiHostileData, FailsCleanly) {
    struct Case { const char* what; const char* types; std::string data; const char* error; };
    // The numbers are hex and count bytes, except array lengths, which count elements. For "bytes
    // longer than its data", offset 0x20 leads to the length 0x21, so 33 bytes are asked for and
    // 32 follow. The array of 3 needs 96 bytes and has 64. The 62 zeros are 31 bytes, one short of
    // a word. The int8 ends in 7f, which is positive, so the ff bytes above it are the wrong sign
    // extension.
    const Case cases[] = {
        {"offset past the end", "(string)", word("1000") + word("1") + word("61"), "offset points outside the data"},
        {"string length 2^255", "(string)", word("20") + kHuge, "length points outside the data"},
        {"array length 2^255", "(uint256[])", word("20") + kHuge, "length points outside the data"},
        {"array longer than its data", "(uint256[])", word("20") + word("3") + word("1") + word("2"),
         "length points outside the data"},
        {"bytes longer than its data", "(bytes)", word("20") + word("21") + word("ff"), "length points outside the data"},
        {"truncated word", "(uint256)", std::string(62, '0'), "data too short"},
        {"truncated head", "(uint256,uint256)", word("1"), "data too short"},
        {"empty data", "(bool)", "", "data too short"},
        {"dirty address bits", "(address)", "01" + std::string(62, '0'), "dirty high bits in address"},
        {"bool of 2", "(bool)", word("2"), "invalid bool"},
        {"uint8 of 256", "(uint8)", word("100"), "dirty high bits in uint8"},
        {"int8 badly sign-extended", "(int8)", std::string(62, 'f') + "7f", "dirty high bits in int8"},
        {"bytes4 with dirty padding", "(bytes4)", "deadbeef" + std::string(55, '0') + "1", "dirty padding in bytes4"},
        {"offset with high bits", "(bytes)", "1" + std::string(63, '0'), "offset points outside the data"},
    };
    for (const Case& c : cases) {
        auto decoded = decodeText(c.types, c.data);
        ASSERT_FALSE(decoded) << c.what;
        EXPECT_EQ(decoded.error().message, c.error) << c.what;
    }
}

// 1000 inner offsets all pointing at one array of 1000 words: 64 kB of data
// that a naive decoder would turn into a million values.
TEST(AbiHostileData, SharedTailsCannotMultiplyTheData) {
    // 0x3e8 is 1000. The inner offsets count from the word after the outer length, so 0x7d00
    // (32000) skips the 1000 offset words and lands on the one inner length. The data is 2003
    // words, or 64096 bytes.
    const int n = 1000;
    std::string data = word("20") + word("3e8");
    for (int i = 0; i < n; ++i) data += word("7d00");  // 32 * 1000: just past the offsets
    data += word("3e8");
    for (int i = 0; i < n; ++i) data += word("1");
    auto decoded = decodeText("(uint256[][])", data);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message, "data refers to its own parts more than once");

    // The same shape without sharing is fine.
    auto honest = decodeText("(uint256[][])", word("20") + word("2") + word("40") + word("60") + word("0") + word("1") + word("5"));
    // After the outer length 2, offset 0x40 skips the two offset words and finds length 0, and
    // 0x60 finds length 1 followed by 5. Each inner array has its own words, so nothing is read
    // twice.
    ASSERT_TRUE(honest) << honest.error().message;
    EXPECT_EQ(ethchain::valueToString((*honest)[0]), R"([[],["5"]])");
}

TEST(AbiHostileData, NegativeAndTrailingBytes) {
    // A negative int16 is sign-extended through the whole word, so 64 f digits are -1. The third
    // word, 0x1234, belongs to no type: bytes left over after the last value do not make decoding
    // fail.
    auto decoded = decodeText("(int16,uint8)", std::string(64, 'f') + word("ff") + word("1234"));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(ethchain::valueToString((*decoded)[0]), "-1");
    EXPECT_EQ(ethchain::valueToString((*decoded)[1]), "255");
}

// ---- encoding refusals ----

TEST(AbiEncode, RefusesValuesThatDoNotFit) {
    auto types = parseTypeName("(uint8,address)");
    ASSERT_TRUE(types);
    struct Case { std::vector<Value> values; const char* error; };
    // 256 and -1 lie one step outside the uint8 range of 0 to 255. The single value 1 would fit
    // its type, so that case fails on the count alone. The last case shows that encode() does not
    // turn text into an address; in the vectors above stringToValue does that beforehand.
    const Case cases[] = {
        {{Value(BigInteger(256)), Value(crypto::Address20{})}, "value out of range for uint8"},
        {{Value(BigInteger(-1)), Value(crypto::Address20{})}, "value out of range for uint8"},
        {{Value(true), Value(crypto::Address20{})}, "value is not of type uint8"},
        {{Value(BigInteger(1))}, "1 values for 2 types"},
        {{Value(BigInteger(1)), Value(std::string("0x00"))}, "value is not of type address"},
    };
    for (const Case& c : cases) {
        auto encoded = encode(types->components, c.values);
        ASSERT_FALSE(encoded) << c.error;
        EXPECT_EQ(encoded.error().message, c.error);
    }
}

}  // namespace
}  // namespace mistrova::abi
