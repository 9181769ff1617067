/*
 * Scans the text once for its size and bracket depth, ignoring brackets inside strings, and runs
 * the JSON parser, with exceptions off, only when both are within their limits.
 */
#include "abi/abi_json.h"

namespace mistrova::abi {

Result<nlohmann::json> parseGuardedJson(std::string_view text, std::size_t maxDepth) {
    if (text.size() > kMaxJsonText) return fail("JSON text too large");
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return fail("JSON text nested too deeply");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is left to the parser; decrementing there would
            // wrap the unsigned count.
            --depth;
        }
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return fail("invalid JSON text");
    return parsed;
}

}  // namespace mistrova::abi
