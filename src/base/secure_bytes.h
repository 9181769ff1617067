#pragma once
// Byte and text buffers for secrets: wiped when they go out of scope, on
// every path, and never copied implicitly. Their storage comes from the
// secure allocator, so a growth or a move leaves no copy in freed memory and
// the pages are kept out of swap and core dumps.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/secure_allocator.h"

namespace mistrova {

// Overwrites memory with zeros in a way the compiler may not drop.
void wipe(void* data, std::size_t size);
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

using SecureByteVector = std::vector<std::uint8_t, SecureAllocator<std::uint8_t>>;
using SecureText = std::basic_string<char, std::char_traits<char>, SecureAllocator<char>>;

class SecureBytes {
public:
    SecureBytes() = default;
    explicit SecureBytes(std::size_t size) : bytes_(size) {}
    explicit SecureBytes(std::span<const std::uint8_t> data) : bytes_(data.begin(), data.end()) {}
    // Copies into secure storage and wipes the source, which is left empty.
    static SecureBytes adopt(std::vector<std::uint8_t>&& data);
    ~SecureBytes() { clear(); }

    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    SecureBytes(SecureBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecureBytes& operator=(SecureBytes&& other) noexcept;

    [[nodiscard]] SecureBytes clone() const { return SecureBytes(span()); }
    void clear() {
        wipe(bytes_.data(), bytes_.capacity());
        bytes_.clear();
    }
    void resize(std::size_t size);

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
    std::span<std::uint8_t> span() { return bytes_; }
    std::span<const std::uint8_t> span() const { return bytes_; }

private:
    SecureByteVector bytes_;
};

// A text secret (a password) wiped on destruction. The text it is made from
// is wiped once copied in.
class SecureString {
public:
    SecureString() = default;
    explicit SecureString(std::string text) : text_(text.data(), text.size()) { wipe(text); }
    ~SecureString() { wipeText(); }
    SecureString(const SecureString&) = delete;
    SecureString& operator=(const SecureString&) = delete;
    SecureString(SecureString&& other) noexcept : text_(std::move(other.text_)) { other.wipeText(); }
    SecureString& operator=(SecureString&& other) noexcept;

    std::string_view str() const { return text_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
    }

private:
    // Short texts live inside the object rather than in allocated pages.
    void wipeText();
    SecureText text_;
};

}  // namespace mistrova
