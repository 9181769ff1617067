// Page text <-> ABI values of the contract forms, for every ABI type.
#include <gtest/gtest.h>

#include "abicodec/codec.h"
#include "ethchain/abi_text.h"

namespace mistrova::ethchain {
namespace {

// Each row reads a text with stringToValue and prints the value with valueToString. The third
// column is the normal form and need not equal the input: the plus sign of "+7" and the leading
// zero of "010" are dropped, hex bytes come back in lower case, and addresses come back in
// checksum case.
TEST(AbiValue, TextToValueAndBack) {
    struct Case { const char* type; const char* text; const char* back; };
    // The integer rows sit on the edges of their types: 16777215 is 2^24 - 1, -128 is the lowest
    // int8 and 18446744073709551615 is 2^64 - 1. In lists and tuples each number or bool is a JSON
    // string, so "02" in a uint256[] is read by the integer rules and printed as "2".
    const Case cases[] = {
        {"uint256", "1000000000000000000000000", "1000000000000000000000000"},
        {"int256", "-42", "-42"},
        {"uint256", "+7", "7"},
        {"uint256", "010", "10"},  // base 10, never octal
        {"uint24", "16777215", "16777215"},
        {"uint8", "18", "18"},  // decimals() declared uint8 reads as its number
        {"int8", "-128", "-128"},
        {"uint64", "18446744073709551615", "18446744073709551615"},
        {"bool", "true", "true"},
        {"bool", "false", "false"},
        {"address", "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266", "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266"},
        {"address", "abc", "0x0000000000000000000000000000000000000aBc"},  // lenient: short text, left-padded
        {"string", "<b>name</b>", "<b>name</b>"},
        {"string", "", ""},
        {"bytes", "0x", "0x"},
        {"bytes", "0xDEADbeef", "0xdeadbeef"},
        {"bytes2", "0x0102", "0x0102"},
        {"uint256[]", "[]", "[]"},
        {"uint256[]", R"(["1", "02"])", R"(["1","2"])"},
        {"bool[2]", R"(["true","false"])", R"(["true","false"])"},
        {"uint8[][]", R"([["1"],[]])", R"([["1"],[]])"},
        {"(address,string[])", R"(["0x70997970c51812dc3a010c7d01b50e0d17dc79c8",["a","<i>"]])",
         R"(["0x70997970C51812dc3A010C7d01b50e0d17dc79C8",["a","<i>"]])"},
    };
    for (const Case& c : cases) {
        auto value = stringToValue(c.type, c.text);
        // The fatal check has to come before the dereference below, since a refused text holds an
        // error and no value. It also ends the test at the first refused row.
        ASSERT_TRUE(value) << c.type << " " << c.text << ": " << value.error().message;
        EXPECT_EQ(valueToString(*value), c.back) << c.type << " " << c.text;
    }
}

// Whole messages are compared, so their wording is part of the contract. Two integer failures are
// kept apart: a text that is no decimal number is "invalid", while "-1" parses and then "does not
// fit" uint256.
TEST(AbiValue, RefusesMalformedText) {
    struct Case { const char* type; const char* text; const char* error; };
    // The range rows are one step outside: 256 for uint8 (highest 255), 128 for int8 (highest
    // 127), -8388609 for int24 (lowest -2^23), and 2^256 for uint256. For nested types the message
    // names the inner type that failed, as in the last row, where the outer list is fine and its
    // element is not.
    const Case cases[] = {
        {"uint256", "1.5", "invalid integer \"1.5\""},
        {"uint256", "0x10", "invalid integer \"0x10\""},
        {"uint256", "", "invalid integer \"\""},
        {"uint256", " 1", "invalid integer \" 1\""},
        {"uint256", "1e3", "invalid integer \"1e3\""},
        {"uint256", "-1", "integer \"-1\" does not fit uint256"},
        {"uint8", "256", "integer \"256\" does not fit uint8"},
        {"int8", "128", "integer \"128\" does not fit int8"},
        {"int24", "-8388609", "integer \"-8388609\" does not fit int24"},
        {"uint256", "115792089237316195423570985008687907853269984665640564039457584007913129639936",
         "integer \"115792089237316195423570985008687907853269984665640564039457584007913129639936\" does not fit uint256"},
        {"bool", "True", "bool must be true or false: \"True\""},
        {"bool", "1", "bool must be true or false: \"1\""},
        {"bytes", "00", "bytes must be written as 0x and hex digits: \"00\""},
        {"bytes", "0x0", "invalid hex bytes \"0x0\""},
        {"bytes32", "0x00", "bytes32 needs exactly 32 bytes: \"0x00\""},
        {"uint256[]", "[1]", "a uint256 element must be a text"},
        {"uint256[]", "1", "uint256[] must be a JSON list"},
        {"uint256[]", "[", "uint256[]: invalid JSON text"},
        {"bool[2]", R"(["true"])", "bool[2] needs 2 elements, not 1"},
        {"(uint8,bool)", R"(["1","true","x"])", "(uint8,bool) needs 2 elements, not 3"},
        {"uint8[][]", R"(["1"])", "uint8[] must be a JSON list"},
    };
    for (const Case& c : cases) {
        auto value = stringToValue(c.type, c.text);
        ASSERT_FALSE(value) << c.type << " " << c.text;
        EXPECT_EQ(value.error().message, c.error) << c.type << " " << c.text;
    }
    // One hundred balanced brackets are valid JSON but far deeper than the two levels of
    // uint8[][]. Only the refusal is checked, not its wording.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    EXPECT_FALSE(stringToValue("uint8[][]", deep));
    // Ten thousand digits are far above the 78 that uint256 can need, so error() is present here,
    // and its message has to shorten the quoted number.
    EXPECT_LT(stringToValue("uint256", std::string(10000, '1')).error().message.size(), 120u);  // no 10 kB echo
}

TEST(AbiValue, StrictAddressesForTransactions) {
    const auto strict = AddressReading::Strict;
    // Strict reading takes a correct mixed-case checksum, and also a text all in lower case, which
    // carries no checksum. The 0x prefix may be left out.
    EXPECT_TRUE(stringToValue("address", "0x70997970C51812dc3A010C7d01b50e0d17dc79C8", strict));
    EXPECT_TRUE(stringToValue("address", "70997970c51812dc3a010c7d01b50e0d17dc79c8", strict));
    // The refused texts are too short, one digit short (39 of 40), mixed case with one letter in
    // the wrong case so that the checksum fails, and empty.
    for (const char* bad : {"abc", "0x70997970C51812dc3A010C7d01b50e0d17dc79C", "0x70997970c51812dc3A010C7d01b50e0d17dc79C8", ""}) {
        EXPECT_FALSE(stringToValue("address", bad, strict)) << bad;
    }
    // The strict setting has to reach the elements of a list. The same text passes on the next
    // line without the argument, which shows that lenient reading is the default.
    EXPECT_FALSE(stringToValue("address[]", R"(["abc"])", strict));
    EXPECT_TRUE(stringToValue("address[]", R"(["abc"])"));
}

TEST(AbiValue, OutputsOfEveryKindHaveText) {
    EXPECT_EQ(valueToString(abi::Value(BigInteger(-5))), "-5");
    // Each byte gives two digits, so 0x01 keeps its leading zero.
    EXPECT_EQ(valueToString(abi::Value(abi::Bytes{0xab, 0x01})), "0xab01");
    EXPECT_EQ(valueToString(abi::Value(abi::Value::List{})), "[]");
    // Raw bytes from a contract stay text; inside a list they become U+FFFD, never an exception.
    EXPECT_EQ(valueToString(abi::Value(std::string("\xff"))), "\xff");
    EXPECT_EQ(valueToString(abi::Value(abi::Value::List{abi::Value(std::string("a\xff"))})), "[\"a\xEF\xBF\xBD\"]");
}

}  // namespace
}  // namespace mistrova::ethchain
