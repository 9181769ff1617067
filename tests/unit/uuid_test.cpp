// Version-4 UUIDs and the accepted text forms.
#include "crypto/uuid.h"

#include "key_test_support.h"

namespace mistrova::crypto {
namespace {

TEST(Uuid, RandomIsVersion4WithCanonicalText) {
    const Uuid a = newRandomUuid();
    const Uuid b = newRandomUuid();
    EXPECT_NE(a, b);
    const std::string text = a.str();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 follows 8 digits, a dash, 4 digits and a dash: it starts the third group and holds
    // the version. Index 19 starts the fourth group, whose top two bits are 10, which leaves only
    // 8, 9, a or b.
    EXPECT_EQ(text[14], '4');
    EXPECT_TRUE(std::string("89ab").find(text[19]) != std::string::npos) << text;
    auto back = parseUuid(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, a);
}

TEST(Uuid, ParsesStandardForms) {
    // The third group starts with 5 and the fourth with d, so parsing must accept more than the
    // version-4 form that newRandomUuid() makes.
    const std::string canonical = "3198bc9c-6672-5ab3-d995-4942343ae5b6";
    for (const std::string& text : {canonical, std::string("3198BC9C-6672-5AB3-D995-4942343AE5B6"),
                                   "urn:uuid:" + canonical, "{" + canonical + "}",
                                   std::string("3198bc9c66725ab3d9954942343ae5b6")}) {
        auto id = parseUuid(text);
        ASSERT_TRUE(id.has_value()) << text;
        EXPECT_EQ(id->str(), canonical);
    }
}

TEST(Uuid, RefusesMalformedText) {
    struct Case { const char* text; const char* error; };
    // The first two texts fail on length. The other two have the right 36 characters and fail on
    // content: an underscore where the last dash belongs, and a final g, which is no hex digit.
    const Case cases[] = {
        {"", "invalid UUID length: 0"},
        {"3198bc9c-6672-5ab3-d995-4942343ae5b", "invalid UUID length: 35"},
        {"3198bc9c-6672-5ab3-d995_4942343ae5b6", "invalid UUID format"},
        {"3198bc9c-6672-5ab3-d995-4942343ae5bg", "invalid UUID format"},
    };
    for (const Case& c : cases) {
        auto id = parseUuid(c.text);
        ASSERT_FALSE(id.has_value()) << c.text;
        EXPECT_EQ(id.error().message, c.error);
    }
    // Raw bytes must number exactly 16; one fewer is refused with a message of its own.
    EXPECT_EQ(uuidFromBytes(std::vector<std::uint8_t>(15)).error().message, "invalid UUID (got 15 bytes)");
}

}  // namespace
}  // namespace mistrova::crypto
