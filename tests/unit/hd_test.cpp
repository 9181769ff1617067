// Derivation paths: parsing, printing and their errors.
#include "accounts/hd.h"

#include <gtest/gtest.h>

namespace mistrova::accounts {
namespace {

TEST(DerivationPath, ParsesAndPrints) {
    struct Case { const char* text; std::vector<std::uint32_t> expected; const char* printed; };
    // A path without "m/" is appended to the default root, so "0/1" gives six components, the
    // root's four and then 0 and 1. A trailing ' sets the top bit: 44 is 0x2C and becomes
    // 0x8000002C. Spaces around the number and the quote are dropped, and prefixes choose the
    // base, so 0b101 is 5 while 0o17 and 017 are both 15.
    const Case cases[] = {
        {"m/44'/60'/0'/0", {0x8000002C, 0x8000003C, 0x80000000, 0}, "m/44'/60'/0'/0"},
        {"0/1", {0x8000002C, 0x8000003C, 0x80000000, 0, 0, 1}, "m/44'/60'/0'/0/0/1"},
        {"m/4294967295", {0xFFFFFFFF}, "m/2147483647'"},  // the top bit prints as hardened
        {"m/ 0x10 '", {0x80000010}, "m/16'"},
        {"m/2147483647'", {0xFFFFFFFF}, "m/2147483647'"},
        {"m/0b101/0o17/017/1_000", {5, 15, 15, 1000}, "m/5/15/15/1000"},
    };
    for (const Case& c : cases) {
        auto path = ParseDerivationPath(c.text);
        ASSERT_TRUE(path.has_value()) << c.text << ": " << path.error().message;
        EXPECT_EQ(path->components, c.expected) << c.text;
        // Printing is compared with its own column because it normalises: the output is absolute
        // and decimal, whatever form was parsed.
        EXPECT_EQ(path->String(), c.printed);
    }
    EXPECT_EQ(DefaultRootDerivationPath().String(), "m/44'/60'/0'/0");
}

TEST(DerivationPath, Errors) {
    struct Case { const char* text; const char* error; };
    // The two range cases sit one above their limits: 4294967296 is 2^32, and 2147483648 is 2^31,
    // the first value that no longer fits below the hardened bit. "m" has no components at all,
    // while "m/" has one that is empty, hence the different errors.
    const Case cases[] = {
        {"/44'/60'", "ambiguous path: use 'm/' prefix for absolute paths, or no leading '/' for relative ones"},
        {"m", "empty derivation path"},
        {"m/4294967296", "component 4294967296 out of allowed range [0, 4294967295]"},
        {"m/2147483648'", "component 2147483648 out of allowed hardened range [0, 2147483647]"},
        {"m/abc", "invalid component: abc"},
        {"m/1__0", "invalid component: 1__0"},
        {"m/-1", "invalid component: -1"},
        {"m/", "invalid component: "},
    };
    for (const Case& c : cases) {
        auto path = ParseDerivationPath(c.text);
        ASSERT_FALSE(path.has_value()) << c.text;
        EXPECT_EQ(path.error().message, c.error) << c.text;
    }
}

TEST(DerivationPath, JsonForm) {
    // The quotes belong to the input, which is a JSON string and not a bare path.
    auto path = derivationPathFromJson("\"m/44'/60'/0'/0\"");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, DefaultRootDerivationPath());
    EXPECT_EQ(derivationPathToJson(*path), "\"m/44'/60'/0'/0\"");
    EXPECT_EQ(derivationPathFromJson("\"m\"").error().message, "empty derivation path");
}

}  // namespace
}  // namespace mistrova::accounts
