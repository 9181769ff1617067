// Page text <-> ABI values of the contract forms.
#include <gtest/gtest.h>

#include "ethchain/abi/abi_value.h"

namespace mistrova::ethchain::abi {
namespace {

// Integers split by width: 8 and 64 bits are native, while 24 and 256 bits and the bare int and
// uint are big integers. An array is Other whatever its element type, so uint256[] does not count
// as BigInt.
TEST(AbiValue, KindsOfSolidityTypes) {
    struct Case { const char* type; ValueKind kind; };
    const Case cases[] = {
        {"uint8", ValueKind::NativeInt},  {"int64", ValueKind::NativeInt}, {"uint24", ValueKind::BigInt},
        {"uint256", ValueKind::BigInt},   {"int", ValueKind::BigInt},       {"uint", ValueKind::BigInt},
        {"address", ValueKind::Address},  {"string", ValueKind::Text},      {"bool", ValueKind::Bool},
        {"bytes", ValueKind::Other},      {"bytes32", ValueKind::Other},    {"uint256[]", ValueKind::Other},
        {"address[2]", ValueKind::Other}, {"tuple", ValueKind::Other},
    };
    for (const Case& c : cases) {
        auto kind = valueKindOf(c.type);
        ASSERT_TRUE(kind) << c.type;
        EXPECT_EQ(*kind, c.kind) << c.type;
    }
    // Refused are widths that are no multiple of 8 or are above 256, a width written with a
    // leading zero, fixed bytes outside 1 to 32, an unknown type and the empty text.
    for (const char* bad : {"uint7", "uint512", "uint08", "bytes33", "bytes0", "float", ""}) {
        EXPECT_FALSE(valueKindOf(bad)) << bad;
    }
}

// Covers the kinds that can be typed in and printed: big integers, addresses and strings. The
// printed form is normalised, so "+7" returns as "7".
TEST(AbiValue, TextToValueAndBack) {
    struct Case { const char* type; const char* text; const char* back; };
    const Case cases[] = {
        {"uint256", "1000000000000000000000000", "1000000000000000000000000"},
        {"int256", "-42", "-42"},
        {"uint256", "+7", "7"},
        {"uint24", "16777215", "16777215"},
        {"address", "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266", "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266"},
        {"address", "abc", "0x0000000000000000000000000000000000000aBc"},  // short text, left-padded
        {"string", "<b>name</b>", "<b>name</b>"},
        {"string", "", ""},
    };
    for (const Case& c : cases) {
        auto value = stringToValue(c.type, c.text);
        ASSERT_TRUE(value) << c.type << " " << c.text;
        EXPECT_EQ(valueToString(*value), c.back) << c.type << " " << c.text;
    }
}

TEST(AbiValue, RefusesWhatCannotBeEncoded) {
    struct Case { const char* type; const char* text; };
    // Some rows fail on their text, such as 16777216 (2^24) for uint24 or 8388608 (2^23) for
    // int24. The last four fail on their type: "1" would fit a uint8, but native integers, bools
    // and Other types are not read from text here.
    const Case cases[] = {
        {"uint256", "1.5"}, {"uint256", "0x10"}, {"uint256", ""},  {"uint256", "-1"},
        {"uint24", "16777216"}, {"int24", "8388608"}, {"int24", "-8388609"},
        {"uint256", "115792089237316195423570985008687907853269984665640564039457584007913129639936"},
        {"uint8", "1"}, {"bool", "true"}, {"bytes32", "00"}, {"uint256[]", "[1]"},
    };
    for (const Case& c : cases) EXPECT_FALSE(stringToValue(c.type, c.text)) << c.type << " " << c.text;
    // The lowest int24, -2^23, is still accepted, so the limit lies exactly between this and the
    // refused -8388609.
    EXPECT_TRUE(stringToValue("int24", "-8388608"));
}

// Kinds without a text give the empty string and no error. An empty string value prints the same
// way, so the result alone does not tell the two apart.
TEST(AbiValue, OnlyFourKindsHaveText) {
    EXPECT_EQ(valueToString(AbiValue(true)), "true");
    EXPECT_EQ(valueToString(AbiValue(false)), "false");
    EXPECT_EQ(valueToString(AbiValue(NativeInt{false, 8, 0, 18})), "");  // decimals() as uint8
    EXPECT_EQ(valueToString(AbiValue(OtherValue{"bytes32"})), "");
}

}  // namespace
}  // namespace mistrova::ethchain::abi
