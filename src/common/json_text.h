#pragma once
// JSON output that never throws: bytes that are not UTF-8 (a name a node
// sent) become U+FFFD instead of an exception.
#include <nlohmann/json.hpp>
#include <string>

namespace mistrova {

template <typename Json>
[[nodiscard]] std::string dumpJson(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mistrova
