// The receiving QR code of an address: a data URL of an SVG image whose
// drawing is a well-formed QR symbol (finder and timing patterns, quiet
// zone) of the size the address needs; texts that are no address are
// refused. That it decodes to the address is shown in the browser test
// (tests/ui/address.test.mjs) with an independent decoder.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/address_qr.h"

namespace mistrova {
namespace {

constexpr std::string_view kPrefix = "data:image/svg+xml,";

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const auto from = text.find(start);
    if (from == std::string::npos) return {};
    const auto to = text.find(end, from + start.size());
    return to == std::string::npos ? std::string() : text.substr(from + start.size(), to - from - start.size());
}

// The image as a grid of modules (true = dark), read back from the SVG:
// its view box gives the size, its one stroked path the dark runs.
struct Grid {
    int size = 0;
    std::vector<std::vector<bool>> dark;
    [[nodiscard]] bool at(int x, int y) const { return dark[y][x]; }
};

Grid drawn(const std::string& url) {
    Grid grid;
    const std::string svg = percentDecode(url.substr(kPrefix.size()));
    const std::string box = between(svg, "viewBox='0 0 ", "'");
    grid.size = std::stoi(box.substr(0, box.find(' ')));
    grid.dark.assign(grid.size, std::vector<bool>(grid.size, false));
    const std::string d = between(svg, " d='", "'");
    int x = 0;
    int y = 0;
    std::size_t i = 0;
    auto number = [&]() {
        std::size_t used = 0;
        const int value = std::stoi(d.substr(i), &used);
        i += used;
        return value;
    };
    while (i < d.size()) {
        const char op = d[i++];
        if (op == 'M') {
            x = number();
            ++i;  // ','
            y = number();
            EXPECT_EQ(d.substr(i, 2), ".5") << "strokes run along a module row's middle";
            i += 2;
        } else if (op == 'm') {
            x += number();
            ++i;  // ','
            EXPECT_EQ(number(), 0);
        } else if (op == 'h') {
            const int run = number();
            for (int k = 0; k < run; ++k) grid.dark.at(y).at(x + k) = true;
            x += run;
        } else {
            ADD_FAILURE() << "unexpected path command " << op;
            break;
        }
    }
    return grid;
}

// A finder pattern with its top-left module at (x, y): a dark 7x7 ring, a
// light ring inside, a dark 3x3 centre.
bool finderAt(const Grid& g, int x, int y) {
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::min({dx, dy, 6 - dx, 6 - dy});
            if (g.at(x + dx, y + dy) != (ring != 1)) return false;
        }
    }
    return true;
}

constexpr int kQuiet = 4;

TEST(AddressQr, AddressesOfBothChainsAreWellFormedSymbols) {
    struct Case {
        const char* address;
        int modules;  // width of the symbol: 17 + 4 * version
    };
    const Case cases[] = {
        {"0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266", 29},             // 42 bytes: version 3 at level M
        {"9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin", 33},           // 44 bytes: version 4
        {"11111111111111111111111111111111", 29},                       // 32 bytes
        {"0x0", 21},                                                    // version 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto url = addressQrDataUrl(c.address);
        ASSERT_TRUE(url.has_value()) << url.error().message;
        ASSERT_TRUE(url->starts_with(kPrefix));
        // Nothing a URL or an attribute would read otherwise.
        for (const char ch : url->substr(kPrefix.size())) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || std::string_view("%-.,/:=").find(ch) != std::string_view::npos)
                << "unescaped '" << ch << "'";
        }
        const Grid g = drawn(*url);
        ASSERT_EQ(g.size, c.modules + 2 * kQuiet);
        // A whole number of pixels a module: every module equally wide on screen.
        const std::string pixels = std::to_string(4 * g.size);
        EXPECT_NE(percentDecode(*url).find("width='" + pixels + "' height='" + pixels + "'"), std::string::npos);
        for (int y = 0; y < g.size; ++y) {
            for (int x = 0; x < g.size; ++x) {
                const bool inQuietZone = x < kQuiet || y < kQuiet || x >= g.size - kQuiet || y >= g.size - kQuiet;
                if (inQuietZone) {
                    EXPECT_FALSE(g.at(x, y)) << "quiet zone dark at " << x << "," << y;
                }
            }
        }
        const int far = kQuiet + c.modules - 7;
        EXPECT_TRUE(finderAt(g, kQuiet, kQuiet));
        EXPECT_TRUE(finderAt(g, far, kQuiet));
        EXPECT_TRUE(finderAt(g, kQuiet, far));
        EXPECT_FALSE(finderAt(g, far, far)) << "the fourth corner has no finder";
        // Timing patterns: row and column 6 alternate between the finders.
        for (int k = 8; k < c.modules - 8; ++k) {
            EXPECT_EQ(g.at(kQuiet + k, kQuiet + 6), k % 2 == 0) << "timing row at " << k;
            EXPECT_EQ(g.at(kQuiet + 6, kQuiet + k), k % 2 == 0) << "timing column at " << k;
        }
    }
}

TEST(AddressQr, TheDrawingFollowsTheText) {
    const auto one = addressQrDataUrl("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    const auto same = addressQrDataUrl("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    // One character's case differs: a different symbol, not a case-folded one.
    const auto lower = addressQrDataUrl("0xf39fd6e51aad88F6F4ce6aB8827279cffFb92266");
    ASSERT_TRUE(one && same && lower);
    EXPECT_EQ(*one, *same);
    EXPECT_NE(*one, *lower);
}

TEST(AddressQr, TextsThatAreNoAddressAreRefused) {
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no address"},
        {std::string(kMaxQrTextLength + 1, 'a'), "too long"},
        {"0xf39Fd6e51aad88F6F4ce6aB8827279cffFb9226\n", "control character"},
        {std::string("0xf39Fd6e5\0", 11), "control character"},
        {"0x\x7f", "control character"},
    };
    for (const Case& c : cases) {
        auto url = addressQrDataUrl(c.text);
        ASSERT_FALSE(url.has_value()) << c.text;
        EXPECT_NE(url.error().message.find(c.reason), std::string::npos) << url.error().message;
    }
    EXPECT_TRUE(addressQrDataUrl(std::string(kMaxQrTextLength, 'a')).has_value()) << "the longest text allowed";
}

}  // namespace
}  // namespace mistrova
