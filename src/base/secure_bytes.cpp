#include "base/secure_bytes.h"

#include <sodium.h>

namespace mistrova {

void wipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) sodium_memzero(data, size);
}

// Wipes the whole capacity: a shrunk string may keep old characters beyond size().
void wipe(std::string& text) {
    if (text.capacity() != 0) wipe(text.data(), text.capacity());
    text.clear();
}

void wipe(std::vector<std::uint8_t>& bytes) {
    if (bytes.capacity() != 0) wipe(bytes.data(), bytes.capacity());
    bytes.clear();
}

SecureBytes SecureBytes::adopt(std::vector<std::uint8_t>&& data) {
    SecureBytes out(std::span<const std::uint8_t>(data.data(), data.size()));
    wipe(data);
    return out;
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        clear();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

// A growth reallocates through the secure allocator, which wipes the old
// block; a shrink wipes the bytes it drops.
void SecureBytes::resize(std::size_t size) {
    if (size < bytes_.size()) wipe(bytes_.data() + size, bytes_.size() - size);
    bytes_.resize(size);
}

void SecureString::wipeText() {
    if (text_.capacity() != 0) wipe(text_.data(), text_.capacity());
    text_.clear();
}

SecureString& SecureString::operator=(SecureString&& other) noexcept {
    if (this != &other) {
        wipeText();
        text_ = std::move(other.text_);
        other.wipeText();
    }
    return *this;
}

}  // namespace mistrova
