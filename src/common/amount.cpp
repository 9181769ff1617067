#include "common/amount.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <locale.h>

#include "base/decimal.h"
#include "base/diagnostics.h"

namespace mistrova {
namespace {

std::string trimTrailingZeros(std::string digits) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

bool allDigits(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The window's toolkit takes the user's locale at start-up, and with it a
// decimal comma in many languages: numbers are read the same everywhere.
locale_t numberLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string ToBig(int unittag, const std::string& wei) {
    const std::size_t places = static_cast<std::size_t>(unittag < 0 ? 0 : unittag);
    if (wei.size() > places) {
        std::string whole = wei.substr(0, wei.size() - places);
        std::string fraction = trimTrailingZeros(wei.substr(wei.size() - places));
        return fraction.empty() ? whole : whole + "." + fraction;
    }
    std::string trimmed = trimTrailingZeros(wei);
    if (trimmed.empty()) return "0";
    return "0." + std::string(places - wei.size(), '0') + trimmed;
}

bool IsNumber(const std::string& value) {
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    ::strtod_l(begin, &end, numberLocale());
    // Overflow or underflow alone (errno ERANGE) still counts as a number.
    // strtod skips leading white space; a number text may not start with it.
    bool leadingSpace = !value.empty() && std::isspace(static_cast<unsigned char>(value[0]));
    if (value.empty() || leadingSpace || end != begin + value.size()) {
        diag("bad number:strconv.ParseFloat: parsing \"" + value + "\": invalid syntax");
        return false;
    }
    return true;
}

Result<std::string> ToSmall(int unittag, const std::string& num) {
    if (!IsNumber(num)) return fail("bad number");
    const std::size_t places = static_cast<std::size_t>(unittag < 0 ? 0 : unittag);

    // Only plain decimals move the point exactly: a sign, an exponent, an
    // infinity or a fraction finer than the base unit would stand for another
    // amount than the one written, so they are refused.
    const std::size_t point = num.find('.');
    std::string whole = num.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : num.substr(point + 1);
    if (!allDigits(whole) || !allDigits(fraction) || (whole.empty() && fraction.empty()) ||
        fraction.size() > places) {
        return fail("bad number");
    }
    // Leading zeros carry no value ("007" is 7) and must not reach a reader
    // that could take them for a base prefix.
    if (!whole.empty()) whole = withoutLeadingZeros(whole);
    if (point == std::string::npos) {
        if (whole == "0") return std::string("0");
        return whole + std::string(places, '0');
    }
    fraction.append(places - fraction.size(), '0');
    if (whole == "0" || whole.empty()) {
        std::size_t first = fraction.find_first_not_of('0');
        return first == std::string::npos ? std::string() : fraction.substr(first);
    }
    return whole + fraction;
}

}  // namespace mistrova
