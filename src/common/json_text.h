#pragma once
// JSON output that never throws: bytes that are not UTF-8 (a name a node
// sent) become U+FFFD instead of an exception.
#include <nlohmann/json.hpp>
#include <string>

#include "base/secure_bytes.h"

namespace mistrova {

template <typename Json>
[[nodiscard]] std::string dumpJson(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Overwrites every string value held in a parsed value (not the member
// names, which are ours: "id", "args", …): requests carry
// passwords and private keys.
template <typename Json>
void wipeJsonStrings(Json& value) {
    if (value.is_string()) {
        wipe(value.template get_ref<std::string&>());
    } else if (value.is_array()) {
        for (auto& item : value) wipeJsonStrings(item);
    } else if (value.is_object()) {
        for (auto& item : value) wipeJsonStrings(item);
    }
}

}  // namespace mistrova
