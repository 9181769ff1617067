/*
 * Parses derivation paths into 32-bit components and writes them back as text or as a JSON string.
 * ParseDerivationPath splits on '/', tells an absolute path from a relative one by the first part,
 * and passes the remaining parts to parseComponent, which strips the hardened mark and leaves the
 * number to parseAutoBase. Nothing is kept between calls, and one bad part fails the whole path.
 */
#include "accounts/hd.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace mistrova::accounts {
namespace {

std::string_view trimSpace(std::string_view s) {
    const char* ws = " \t\n\r\v\f";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Letters past 'f' get values from 16 up, so the caller's test against the base rejects them
    // along with the 99 below.
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// Unsigned integer with an automatic base; underscores are allowed only
// between digits (and after a base prefix). Saturates above 64 bits so that
// the range check that follows reports the value as out of range.
std::optional<std::uint64_t> parseAutoBase(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int base = 10;
    bool prefixed = false;
    if (s.size() >= 2 && s[0] == '0') {
        // Setting bit 0x20 turns 'X', 'O' and 'B' into lower case and leaves digits as they are.
        const char p = static_cast<char>(s[1] | 0x20);
        if (p == 'x') base = 16, prefixed = true;
        else if (p == 'o') base = 8, prefixed = true;
        else if (p == 'b') base = 2, prefixed = true;
        else base = 8;  // a bare leading zero
    }
    if (prefixed) s.remove_prefix(2);
    std::uint64_t value = 0;
    bool saturated = false;
    bool lastWasDigit = prefixed || base == 8;  // "0_7" and "0x_1" are allowed
    std::size_t digits = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            if (!lastWasDigit) return std::nullopt;
            lastWasDigit = false;
            continue;
        }
        const int d = digitValue(s[i]);
        if (d >= base) return std::nullopt;
        // Tests before multiplying, so value does not wrap. The loop runs on after saturation, so
        // a bad character later in the text is still refused.
        if (value > (UINT64_MAX - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) saturated = true;
        if (!saturated) value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        lastWasDigit = true;
        ++digits;
    }
    if (!lastWasDigit || (digits == 0 && !(base == 8 && !prefixed))) return std::nullopt;
    return saturated ? UINT64_MAX : value;
}

Result<std::uint32_t> parseComponent(std::string_view raw) {
    std::string_view component = trimSpace(raw);
    std::uint64_t base = 0;
    if (!component.empty() && component.back() == '\'') {
        base = kHardenedBit;
        component = trimSpace(component.substr(0, component.size() - 1));
    }
    auto value = parseAutoBase(component);
    if (!value) return fail("invalid component: " + std::string(component));
    // The hardened bit takes half the range: 2147483647 is the largest number with a mark,
    // 4294967295 without. Thus 44' and a plain 2147483692 both give 0x8000002C.
    const std::uint64_t max = 0xFFFFFFFFull - base;
    if (*value > max) {
        // A saturated value is not the number that was typed, so the message quotes the text
        // instead.
        const std::string shown = *value == UINT64_MAX ? std::string(component) : std::to_string(*value);
        return fail("component " + shown + " out of allowed " + (base != 0 ? "hardened " : "") + "range [0, " +
                    std::to_string(max) + "]");
    }
    return static_cast<std::uint32_t>(base + *value);
}

}  // namespace

DerivationPath DefaultRootDerivationPath() {
    return DerivationPath{{0x8000002C, 0x8000003C, 0x80000000, 0}};
}

std::string DerivationPath::String() const {
    std::string out = "m";
    for (std::uint32_t c : components) {
        out += "/";
        if (c >= kHardenedBit) out += std::to_string(c - kHardenedBit) + "'";
        else out += std::to_string(c);
    }
    return out;
}

Result<DerivationPath> ParseDerivationPath(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The tail is added even when there is no '/', so parts.front() below is valid for an empty
    // text too.
    parts.push_back(text.substr(start));

    DerivationPath result;
    const std::string_view first = trimSpace(parts.front());
    if (first.empty()) {
        return fail("ambiguous path: use 'm/' prefix for absolute paths, or no leading '/' for relative ones");
    }
    // "m/0/1" gives 0 and 1 alone; "0/1" keeps its first part and becomes m/44'/60'/0'/0/0/1.
    if (first == "m") parts.erase(parts.begin());
    else result = DefaultRootDerivationPath();
    // Only a lone "m" ends up with no parts; "m/" leaves one blank part, which parseComponent
    // refuses.
    if (parts.empty()) return fail("empty derivation path");

    for (std::string_view part : parts) {
        auto component = parseComponent(part);
        if (!component) return fail(component.error());
        result.components.push_back(*component);
    }
    return result;
}

std::string derivationPathToJson(const DerivationPath& path) { return nlohmann::json(path.String()).dump(); }

Result<DerivationPath> derivationPathFromJson(std::string_view json) {
    // With exceptions off, bad JSON comes back as a discarded value.
    auto value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded() || !value.is_string()) return fail("derivation path: not a JSON string");
    return ParseDerivationPath(value.get<std::string>());
}

}  // namespace mistrova::accounts
