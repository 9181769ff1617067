#include "common/address_qr.h"

#include <qrencode.h>

#include <memory>

namespace mistrova {

namespace {

constexpr int kQuietZone = 4;  // modules of white around the code

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrPtr = std::unique_ptr<QRcode, QrFree>;

bool dark(const QRcode& code, int x, int y) {
    return (code.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(code.width) + static_cast<std::size_t>(x)] & 1) != 0;
}

// One stroked path: per row, a move to the row's middle line and a 1-wide
// horizontal stroke per run of dark modules ("M4,4.5h3m2,0h1...").
std::string modulePath(const QRcode& code) {
    std::string d;
    for (int y = 0; y < code.width; ++y) {
        int pen = -1;  // x where the pen stands in this row; -1 before the first run
        for (int x = 0; x < code.width;) {
            if (!dark(code, x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < code.width && dark(code, end, y)) ++end;
            if (pen < 0) {
                d += "M" + std::to_string(x + kQuietZone) + "," + std::to_string(y + kQuietZone) + ".5";
            } else {
                d += "m" + std::to_string(x - pen) + ",0";
            }
            d += "h" + std::to_string(end - x);
            pen = end;
            x = end;
        }
    }
    return d;
}

// Drawn 4 pixels a module unless the page scales it: a whole number of
// pixels per module keeps every module the same size on screen.
constexpr int kPixelsPerModule = 4;

std::string svgOf(const QRcode& code) {
    const std::string size = std::to_string(code.width + 2 * kQuietZone);
    const std::string pixels = std::to_string((code.width + 2 * kQuietZone) * kPixelsPerModule);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + pixels + "' height='" + pixels + "' viewBox='0 0 " +
           size + " " + size + "' shape-rendering='crispEdges'><rect width='" + size + "' height='" + size +
           "' fill='white'/><path stroke='black' stroke-width='1' d='" + modulePath(code) + "'/></svg>";
}

// Keeps letters, digits and the few marks an SVG path and a data URL both
// read plainly; everything else is written as %XX.
std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '.' || byte == ',' || byte == '/' || byte == ':' || byte == '=';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace

Result<std::string> addressQrDataUrl(std::string_view address) {
    if (address.empty()) return fail("no address to encode");
    if (address.size() > kMaxQrTextLength) return fail("address too long for a QR code");
    for (const char ch : address) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) return fail("address holds a control character");
    }
    // The encoder reads a C string: the text is copied so that it ends in NUL.
    const std::string text(address);
    QrPtr code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) return fail("the QR encoder failed");
    return "data:image/svg+xml," + percentEncode(svgOf(*code));
}

}  // namespace mistrova
