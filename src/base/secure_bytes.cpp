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
    SecureBytes out;
    out.bytes_ = std::move(data);
    data.clear();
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

void SecureBytes::resize(std::size_t size) {
    if (size <= bytes_.capacity()) {
        if (size < bytes_.size()) wipe(bytes_.data() + size, bytes_.size() - size);
        bytes_.resize(size);
        return;
    }
    // Growing reallocates: move into a fresh buffer and wipe the old one.
    std::vector<std::uint8_t> grown(size);
    std::copy(bytes_.begin(), bytes_.end(), grown.begin());
    wipe(bytes_);
    bytes_ = std::move(grown);
}

SecureString& SecureString::operator=(SecureString&& other) noexcept {
    if (this != &other) {
        wipe(text_);
        text_ = std::move(other.text_);
        other.text_.clear();
    }
    return *this;
}

}  // namespace mistrova
