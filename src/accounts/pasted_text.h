#pragma once
// A key text as people paste it: copied from a file or a web page, it often
// keeps a line break or spaces around it. Those are never part of a key.
#include <string_view>

namespace mistrova::accounts {

// The text without the ASCII white space around it. A view into `text`, so
// that a secret is not copied into memory that is not wiped.
[[nodiscard]] inline std::string_view withoutSurroundingSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace mistrova::accounts
