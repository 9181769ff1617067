#pragma once
// Where an account's key file lies: "keystore://" + absolute path.
#include <string>
#include <string_view>

#include "base/error.h"

namespace mistrova::accounts {

struct URL {
    std::string Scheme;
    std::string Path;

    // "scheme://path", or the path alone when there is no scheme.
    [[nodiscard]] std::string String() const;
    // Scheme first, then path, bytewise: -1, 0 or 1.
    [[nodiscard]] int Cmp(const URL& other) const;
    bool operator==(const URL&) const = default;
};

// Exactly one "://" with a non-empty scheme before it, else "protocol scheme missing".
[[nodiscard]] Result<URL> parseURL(std::string_view text);

// The JSON form is a JSON string holding the text form.
[[nodiscard]] std::string urlToJson(const URL& url);
[[nodiscard]] Result<URL> urlFromJson(std::string_view json);

}  // namespace mistrova::accounts
