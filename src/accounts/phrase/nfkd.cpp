/*
 * Normalizes UTF-8 text to NFKD through GLib and returns it in a secret buffer, refusing malformed
 * input.
 */
#include "accounts/phrase/nfkd.h"

#include <glib.h>

#include <cstring>
#include <string>

namespace mistrova::accounts::phrase {

Result<SecureString> nfkd(std::string_view text) {
    if (text.empty()) return SecureString();
    // Given a length, g_utf8_validate also rejects embedded NUL bytes, so the strlen below
    // measures the whole result.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) == FALSE) {
        return fail("not UTF-8 text");
    }
    gchar* normal = g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKD);
    if (normal == nullptr) return fail("not UTF-8 text");
    const std::size_t size = std::strlen(normal);
    // SecureString wipes the std::string it is made from.
    SecureString out{std::string(normal, size)};
    wipe(normal, size);
    g_free(normal);
    return out;
}

}  // namespace mistrova::accounts::phrase
