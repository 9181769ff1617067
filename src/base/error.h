#pragma once
// The error value every fallible call below the bound functions returns.
// It carries the message text that ends up as an answer's detail, and for
// the few failures a caller acts on, a kind to branch on instead of the text.
#include <cstdint>
#include <expected>
#include <string>
#include <utility>

namespace mistrova {

// Only what some caller branches on gets a kind of its own; the wording of
// a message may change without changing what the caller does.
enum class ErrorKind : std::uint8_t {
    other,
    alreadyExists,  // the thing to be stored is there already
};

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::other;

    Error() = default;
    explicit Error(std::string text) : message(std::move(text)) {}
    Error(ErrorKind what, std::string text) : message(std::move(text)), kind(what) {}

    // "prefix: inner" — keeps the lower layer's text readable in the detail,
    // and what happened stays what it was.
    [[nodiscard]] static Error wrap(const std::string& prefix, const Error& inner) {
        return Error(inner.kind, prefix + ": " + inner.message);
    }
    [[nodiscard]] bool is(ErrorKind what) const { return kind == what; }
    // Equal in text and kind (for tests); code branches on is().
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
