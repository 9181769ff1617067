#pragma once
// Byte and text buffers for secrets: wiped when they go out of scope, on
// every path, and never copied implicitly.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mistrova {

// Overwrites memory with zeros in a way the compiler may not drop.
void wipe(void* data, std::size_t size);
void wipe(std::string& text);
void wipe(std::vector<std::uint8_t>& bytes);

class SecureBytes {
public:
    SecureBytes() = default;
    explicit SecureBytes(std::size_t size) : bytes_(size) {}
    explicit SecureBytes(std::span<const std::uint8_t> data) : bytes_(data.begin(), data.end()) {}
    // Takes ownership; the source vector is left empty.
    static SecureBytes adopt(std::vector<std::uint8_t>&& data);
    ~SecureBytes() { clear(); }

    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    SecureBytes(SecureBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecureBytes& operator=(SecureBytes&& other) noexcept;

    [[nodiscard]] SecureBytes clone() const { return SecureBytes(span()); }
    void clear() { wipe(bytes_); bytes_.clear(); }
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
    std::vector<std::uint8_t> bytes_;
};

// A text secret (a password) wiped on destruction.
class SecureString {
public:
    SecureString() = default;
    explicit SecureString(std::string text) : text_(std::move(text)) {}
    ~SecureString() { wipe(text_); }
    SecureString(const SecureString&) = delete;
    SecureString& operator=(const SecureString&) = delete;
    SecureString(SecureString&& other) noexcept : text_(std::move(other.text_)) { other.text_.clear(); }
    SecureString& operator=(SecureString&& other) noexcept;

    const std::string& str() const { return text_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
    }

private:
    std::string text_;
};

}  // namespace mistrova
