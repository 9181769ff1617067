/*
 * Reads a decrypted key record into its id, address and key text. Parsing reports failure through
 * a discarded value instead of an exception, and a scope guard wipes the parsed tree's strings on
 * every return.
 */
#include "accounts/plain_key_json.h"

#include <nlohmann/json.hpp>

namespace mistrova::accounts {
namespace {

Result<std::string> stringMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::string();
    if (!it->is_string()) return fail(std::string("plain key: \"") + name + "\" must be a string");
    return it->get<std::string>();
}

// The parsed record holds the key text too: wipe its strings on the way out.
struct WipeStrings {
    nlohmann::json& value;
    ~WipeStrings() {
        if (!value.is_object()) return;
        // Only strings directly under the top-level object are wiped, which is where stringMember
        // finds the key text.
        for (auto& [key, member] : value.items()) {
            if (member.is_string()) wipe(member.get_ref<std::string&>());
        }
    }
};

}  // namespace

Result<PlainKeyJson> readPlainKeyJson(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    // Declared after value, so it is destroyed first, while the strings it wipes still exist.
    WipeStrings wiper{value};
    if (value.is_discarded() || !value.is_object()) return fail("plain key: invalid JSON");

    auto id = stringMember(value, "id");
    if (!id) return fail(id.error());
    auto uuid = crypto::parseUuid(*id);
    if (!uuid) return fail(uuid.error());
    auto address = stringMember(value, "address");
    if (!address) return fail(address.error());
    auto key = stringMember(value, "privatekey");
    if (!key) return fail(key.error());
    return PlainKeyJson{*uuid, std::move(*address), SecureString(std::move(*key))};
}

}  // namespace mistrova::accounts
