// The account locator: text form, parsing, JSON form and ordering.
#include "accounts/url.h"

#include <gtest/gtest.h>

namespace mistrova::accounts {
namespace {

TEST(Url, ParseAndPrint) {
    auto url = parseURL("keystore://C:\\k\\UTC--x");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->Scheme, "keystore");
    EXPECT_EQ(url->Path, "C:\\k\\UTC--x");
    EXPECT_EQ(url->String(), "keystore://C:\\k\\UTC--x");
    // An empty scheme prints the bare path, without "://".
    EXPECT_EQ((URL{"", "/only/path"}).String(), "/only/path");
    // A second separator, an empty scheme, no separator and empty text share one error.
    for (const char* bad : {"a://b://c", "://path", "no-scheme", ""}) {
        auto parsed = parseURL(bad);
        ASSERT_FALSE(parsed.has_value()) << bad;
        EXPECT_EQ(parsed.error().message, "protocol scheme missing");
    }
}

TEST(Url, JsonRoundTrip) {
    const URL url{"keystore", "/home/u/.mistrova/account/eth/UTC--x"};
    const std::string json = urlToJson(url);
    // Three slashes: two from the separator and one that starts the absolute path.
    EXPECT_EQ(json, "\"keystore:///home/u/.mistrova/account/eth/UTC--x\"");
    auto back = urlFromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, url);
    // A number is valid JSON, but a locator must be a JSON string.
    EXPECT_FALSE(urlFromJson("42").has_value());
}

TEST(Url, OrderingComparesSchemeThenPath) {
    EXPECT_EQ((URL{"keystore", "/a"}).Cmp(URL{"keystore", "/b"}), -1);
    EXPECT_EQ((URL{"keystore", "/b"}).Cmp(URL{"keystore", "/a"}), 1);
    EXPECT_EQ((URL{"keystore", "/a"}).Cmp(URL{"keystore", "/a"}), 0);
    // By path alone "/z" would come after "/a" and give 1; the scheme decides first, so the result
    // is -1.
    EXPECT_EQ((URL{"a", "/z"}).Cmp(URL{"b", "/a"}), -1);
}

}  // namespace
}  // namespace mistrova::accounts
