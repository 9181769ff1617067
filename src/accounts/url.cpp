#include "accounts/url.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace mistrova::accounts {
namespace {

// string::compare promises only the sign of its result; this fixes it to -1, 0 or 1.
int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

std::string URL::String() const {
    // Without a scheme the path is printed alone, a form parseURL refuses.
    if (Scheme.empty()) return Path;
    return Scheme + "://" + Path;
}

int URL::Cmp(const URL& other) const {
    if (Scheme == other.Scheme) return sign(Path.compare(other.Path));
    return sign(Scheme.compare(other.Scheme));
}

Result<URL> parseURL(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find("://"); at != std::string_view::npos; at = text.find("://", start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 3;
    }
    parts.push_back(text.substr(start));
    if (parts.size() != 2 || parts[0].empty()) return fail("protocol scheme missing");
    return URL{std::string(parts[0]), std::string(parts[1])};
}

std::string urlToJson(const URL& url) {
    // The replace handler substitutes invalid UTF-8 in the path, where the default would throw.
    return nlohmann::json(url.String()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<URL> urlFromJson(std::string_view json) {
    auto value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded() || !value.is_string()) return fail("url: not a JSON string");
    return parseURL(value.get<std::string>());
}

}  // namespace mistrova::accounts
