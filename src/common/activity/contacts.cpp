/*
 * Keeps named addresses as small JSON values in the settings database, which each operation opens
 * for itself. The key is built from the chain kind and the address, so saving the same address
 * again overwrites its name instead of adding a second entry. The key may be lower-cased, so the
 * value carries the address in its display form, and listing reads it from there. Callers turn
 * user input into canonical text first, since saving does not check it.
 */
#include "common/activity/contacts.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "accounts/eth/address.h"
#include "base/diagnostics.h"
#include "common/config.h"
#include "common/json_text.h"
#include "crypto/base58.h"
#include "crypto/eip55.h"
#include "store/db.h"

namespace mistrova::activity {
namespace {

// "contact/<type>/<address>": an account name is keyed by an address, which
// never holds a '/', and the settings' own keys are plain words; names are
// refused under this prefix (isReservedSettingsKey in common/config.cpp).
constexpr std::string_view kPrefix = "contact/";

// The closing slash keeps one kind's prefix from matching another kind whose name merely begins
// the same way.
std::string typePrefix(const std::string& type) { return std::string(kPrefix) + type + "/"; }

// One key per account: Ethereum-family addresses are keyed in lower case,
// so the same address in another letter case is the same contact.
std::string keyOf(const std::string& type, const std::string& address) {
    // Other kinds keep their letter case, because in Base58 upper and lower case are different
    // digits.
    std::string body = address;
    if (type == "eth") {
        for (char& c : body) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return typePrefix(type) + body;
}

}  // namespace

bool isContactKey(const std::string& key) { return key.starts_with(kPrefix); }

Result<std::string> canonicalAddress(const std::string& type, const std::string& text) {
    if (type == "eth") {
        auto address = accounts::eth::parseAddressStrict(text);
        if (!address) return fail(address.error());
        // Writing the parsed address out again gives one spelling for every accepted input, so an
        // all-lower-case address comes back with its checksum case.
        return crypto::checksumAddress(*address);
    }
    if (type == "sol") {
        auto bytes = crypto::base58Decode(text);
        // The echoed input is cut to 100 characters so that a huge paste cannot flood the message.
        if (!bytes) return fail("invalid address \"" + text.substr(0, 100) + "\": " + bytes.error().message);
        // Base58 text has no fixed length, so the size can only be judged after decoding.
        if (bytes->size() != 32) {
            return fail("invalid address \"" + text.substr(0, 100) + "\": decodes to " + std::to_string(bytes->size()) +
                        " bytes, 32 expected");
        }
        return crypto::base58Encode(*bytes);
    }
    return fail("no address book for this network");
}

Status saveContact(const Contact& contact) {
    auto db = Db::open(settingsDbPath());
    if (!db) return fail(db.error());
    nlohmann::ordered_json value{{"address", contact.address}, {"name", contact.name}};
    return db->put(keyOf(contact.type, contact.address), dumpJson(value));
}

Result<std::vector<Contact>> contactsOf(const std::string& type) {
    auto db = Db::open(settingsDbPath());
    if (!db) return fail(db.error());
    const std::string prefix = typePrefix(type);
    std::vector<Contact> out;
    auto walked = db->forEach([&](const std::string& key, const std::string& text) {
        // The database also holds settings, account names and contacts of other kinds, which are
        // passed over without a diagnostic.
        if (!key.starts_with(prefix)) return true;
        // With exceptions off, broken JSON gives a discarded value, which fails the object test
        // below and costs only this one entry.
        const auto value = nlohmann::json::parse(text, nullptr, false);
        if (!value.is_object() || !value.contains("address") || !value["address"].is_string() ||
            !value.contains("name") || !value["name"].is_string()) {
            diag("contacts: record " + key + " is unreadable; left out");
            return true;
        }
        out.push_back(Contact{type, value["address"].get<std::string>(), value["name"].get<std::string>()});
        return true;
    });
    if (!walked) return fail(walked.error());
    return out;
}

Result<bool> deleteContact(const std::string& type, const std::string& address) {
    auto db = Db::open(settingsDbPath());
    if (!db) return fail(db.error());
    const std::string key = keyOf(type, address);
    auto held = db->get(key);
    // Looking first is what tells "there was none" (false) from a removal (true); a failed read is
    // an error and not taken for absence.
    if (!held) return fail(held.error());
    if (!held->has_value()) return false;
    if (auto removed = db->remove(key); !removed) return fail(removed.error());
    return true;
}

}  // namespace mistrova::activity
