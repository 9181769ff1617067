/*
 * Screens a JSON text before parsing it: size first, then a flat scan of its bracket depth, and
 * the first check that fails decides the message.
 */
#include "base/guarded_json.h"

namespace mistrova {

bool jsonNestingWithin(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // In "a\"[" the escaped quote does not end the string, so the bracket after it is not
            // counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Bracket kinds are not matched and a stray closer is ignored, which keeps the
            // unsigned depth from wrapping.
            --depth;
        }
    }
    return true;
}

Result<nlohmann::json> parseGuardedJson(std::string_view text, std::size_t maxDepth) {
    if (text.size() > kMaxGuardedJsonText) return fail("JSON text too large");
    if (!jsonNestingWithin(text, maxDepth)) return fail("JSON text nested too deeply");
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return fail("invalid JSON text");
    return parsed;
}

}  // namespace mistrova
