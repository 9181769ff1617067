#pragma once
// The error value every fallible call below the bound functions returns.
// It carries the message text that ends up as an answer's detail.
#include <expected>
#include <string>
#include <utility>

namespace mistrova {

struct Error {
    std::string message;

    Error() = default;
    explicit Error(std::string text) : message(std::move(text)) {}

    // "prefix: inner" — keeps the lower layer's text readable in the detail.
    [[nodiscard]] static Error wrap(const std::string& prefix, const Error& inner) {
        return Error(prefix + ": " + inner.message);
    }
    bool operator==(const Error&) const = default;
};

template <typename T>
using Result = std::expected<T, Error>;

// For calls that answer nothing but may fail.
using Status = std::expected<void, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string text) {
    return std::unexpected(Error(std::move(text)));
}
[[nodiscard]] inline std::unexpected<Error> fail(Error error) {
    return std::unexpected(std::move(error));
}

}  // namespace mistrova
