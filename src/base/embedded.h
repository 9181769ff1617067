#pragma once
// A file carried inside the program, embedded at build time.
#include <cstddef>
#include <span>
#include <string_view>

namespace mistrova {

struct EmbeddedBytes {
    const unsigned char* data;
    std::size_t size;
    std::string_view view() const { return {reinterpret_cast<const char*>(data), size}; }
};

struct EmbeddedFile {
    const char* path;  // "/" + path below the embedded folder
    EmbeddedBytes bytes;
};

}  // namespace mistrova
