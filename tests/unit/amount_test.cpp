// Decimal-point shifts between base units and whole units.
#include <gtest/gtest.h>

#include "common/amount.h"

namespace mistrova {
namespace {

// Runs tables of cases through the amount functions: ToBig turns base units into whole units,
// ToSmall turns them back or answers an error, and IsNumber only judges a text. Amounts are
// compared as text, so 18 decimals are checked digit for digit. With 2 decimals "150" becomes
// "1.5", and "100" becomes "1" because trailing zeros are dropped.
TEST(ToBig, MovesThePointLeft) {
    struct Case { int decimals; const char* wei; const char* expected; };
    const Case cases[] = {
        {2, "150", "1.5"},   {2, "100", "1"},      {2, "5", "0.05"},
        {2, "50", "0.5"},    {2, "0", "0"},        {2, "12345", "123.45"},
        {0, "42", "42"},     {9, "5000", "0.000005"},
        {18, "1000", "0.000000000000001"},
        {18, "1500000000000000000", "1.5"},
        {18, "", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToBig(c.decimals, c.wei), c.expected) << c.decimals << " " << c.wei;
    }
}

TEST(ToSmall, MovesThePointRight) {
    struct Case { int decimals; const char* num; const char* expected; };
    // Zero depends on its spelling: "0" stays "0", but "0.0" gives an empty text, which ToBig
    // above reads as "0".
    const Case cases[] = {
        {2, "1.5", "150"}, {2, "0.5", "50"}, {2, "0", "0"},   {2, "12", "1200"},
        {2, ".5", "50"},   {2, "0.0", ""},   {2, "1.05", "105"},
        {18, "1.5", "1500000000000000000"},
        {18, "0.000000000000000001", "1"},
        {0, "7", "7"},
    };
    for (const Case& c : cases) {
        auto result = ToSmall(c.decimals, c.num);
        ASSERT_TRUE(result.has_value()) << c.num;
        EXPECT_EQ(*result, c.expected) << c.decimals << " " << c.num;
    }
}

// Never answer a larger (or any other) amount than the one written.
TEST(ToSmall, RefusesWhatWouldChangeTheAmount) {
    struct Case { int decimals; const char* num; };
    // "1.005" would be 100.5 base units at 2 decimals, so it is refused, not rounded. "inf" passes
    // IsNumber below and is still refused here, so that check cannot stand in for this one.
    const Case cases[] = {
        {2, "abc"}, {2, "1.005"}, {18, "0.0000000000000000001"}, {2, "1e3"},
        {2, "-1"},  {2, "+1"},    {2, "inf"}, {2, "nan"}, {2, "0x10"}, {2, ""},
        {2, "1.2.3"}, {2, " 1"}, {0, "1.5"},
    };
    for (const Case& c : cases) {
        auto result = ToSmall(c.decimals, c.num);
        ASSERT_FALSE(result.has_value()) << c.num;
        EXPECT_EQ(result.error().message, "bad number") << c.num;
    }
}

TEST(IsNumber, AcceptsWhatParsesAsADouble) {
    struct Case { const char* text; bool expected; };
    // "1e400" and "1e-400" lie outside the range of a double and still count as numbers; a space
    // on either side does not pass.
    const Case cases[] = {
        {"1e400", true}, {"1.5", true}, {"-2", true}, {"+3", true}, {".5", true},
        {"1e-400", true}, {"inf", true}, {"NaN", true}, {"0x1p3", true},
        {"1.2.3", false}, {"", false}, {"abc", false}, {"1,5", false}, {" 1", false},
        {"1 ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumber(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace mistrova
