/*
 * Converts encrypted key records between structs and JSON. Reading goes through readCommon for the
 * members both versions share and through cryptoJsonFromJson for the encrypted payload; each
 * version then reads "version" in its own type. Errors travel back as values, so a caller gets
 * either a record or the first error. Types are checked but presence is not: a record with missing
 * members still reads, with those fields at their defaults.
 */
#include "accounts/key_file_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/guarded_json.h"

namespace mistrova::accounts {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

std::string dumpCompact(const ordered_json& value) {
    // Indent -1 keeps the text on one line. The replace handler puts U+FFFD for invalid UTF-8,
    // where the default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ASCII only: the C library's tolower follows the user's locale, and in
// Turkish the lower case of 'I' is not 'i'.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Exact name first; otherwise the first member whose name matches ignoring
// ASCII case (old files spell "Crypto" with a capital).
json::const_iterator findMember(const json& object, const char* name) {
    // The name passed in must be lower case, since only the file's spelling is folded. Callers
    // check beforehand that the value is an object, because key() below throws on other kinds.
    auto it = object.find(name);
    if (it != object.end()) return it;
    const std::string_view wanted(name);
    // json keeps its members sorted by name, so of "Crypto" and "CRYPTO" the second wins,
    // whichever the file lists first.
    for (it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() == wanted.size() &&
            std::equal(key.begin(), key.end(), wanted.begin(),
                       [](char a, char b) { return asciiLower(a) == b; })) {
            return it;
        }
    }
    return object.end();
}

// A member that is absent or null leaves the field empty, as for a record
// that never had it; any other type is an error.
Status readString(const json& object, const char* name, std::string& out) {
    auto it = findMember(object, name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) return fail(std::string("key file: \"") + name + "\" must be a string");
    out = it->get<std::string>();
    return {};
}

Status readObject(const json& object, const char* name, const json*& out) {
    auto it = findMember(object, name);
    out = nullptr;
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_object()) return fail(std::string("key file: \"") + name + "\" must be an object");
    // Points into the caller's value, so it is good only while that value lives unchanged.
    out = &*it;
    return {};
}

Status readCommon(const json& value, std::string& address, CryptoJSON& crypto, std::string& id) {
    if (!value.is_object()) return fail("key file: not a JSON object");
    if (auto ok = readString(value, "address", address); !ok) return ok;
    if (auto ok = readString(value, "id", id); !ok) return ok;
    const json* cryptoValue = nullptr;
    if (auto ok = readObject(value, "crypto", cryptoValue); !ok) return ok;
    // A missing payload is not an error here; crypto stays as the caller initialised it.
    if (cryptoValue == nullptr) return {};
    auto record = cryptoJsonFromJson(*cryptoValue);
    if (!record) return fail(record.error());
    crypto = std::move(*record);
    return {};
}

}  // namespace

ordered_json cryptoJsonToJson(const CryptoJSON& record) {
    // ordered_json writes members in the order they are first assigned, so the order of these
    // lines is the order in the text.
    ordered_json out = ordered_json::object();
    out["cipher"] = record.Cipher;
    out["ciphertext"] = record.CipherText;
    out["cipherparams"] = ordered_json{{"iv", record.CipherParams.IV}};
    out["kdf"] = record.KDF;
    out["kdfparams"] = record.KDFParams;
    out["mac"] = record.MAC;
    return out;
}

Result<CryptoJSON> cryptoJsonFromJson(const json& value) {
    if (!value.is_object()) return fail("key file: \"crypto\" must be an object");
    CryptoJSON out;
    for (auto [name, field] : {std::pair{"cipher", &out.Cipher}, std::pair{"ciphertext", &out.CipherText},
                               std::pair{"kdf", &out.KDF}, std::pair{"mac", &out.MAC}}) {
        if (auto ok = readString(value, name, *field); !ok) return fail(ok.error());
    }
    const json* params = nullptr;
    if (auto ok = readObject(value, "cipherparams", params); !ok) return fail(ok.error());
    if (params != nullptr) {
        if (auto ok = readString(*params, "iv", out.CipherParams.IV); !ok) return fail(ok.error());
    }
    const json* kdfParams = nullptr;
    if (auto ok = readObject(value, "kdfparams", kdfParams); !ok) return fail(ok.error());
    // The source json has already sorted its members, so "r" before "n" in the text becomes "n"
    // before "r" here.
    if (kdfParams != nullptr) out.KDFParams = ordered_json(*kdfParams);
    return out;
}

std::string cryptoJsonToText(const CryptoJSON& record) { return dumpCompact(cryptoJsonToJson(record)); }

Result<CryptoJSON> cryptoJsonFromText(std::string_view text) {
    // "kdfparams" is copied recursively: refuse a record nested too deeply for that.
    if (!jsonNestingWithin(text, kMaxGuardedJsonDepth)) return fail("invalid JSON in encrypted record: nested too deeply");
    // Passing false turns parse exceptions into a discarded value, tested next.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return fail("invalid JSON in encrypted record");
    return cryptoJsonFromJson(value);
}

std::string encryptedKeyV3ToText(const EncryptedKeyJSONV3& record) {
    ordered_json out = ordered_json::object();
    out["address"] = record.Address;
    out["crypto"] = cryptoJsonToJson(record.Crypto);
    out["id"] = record.Id;
    out["version"] = record.Version;
    return dumpCompact(out);
}

Result<EncryptedKeyJSONV3> encryptedKeyV3FromJson(const json& value) {
    EncryptedKeyJSONV3 out;
    if (auto ok = readCommon(value, out.Address, out.Crypto, out.Id); !ok) return fail(ok.error());
    auto it = findMember(value, "version");
    if (it == value.end() || it->is_null()) return out;
    // A whole number written as a float is taken too: 3.0 reads as 3, while 3.5 fails. The 9.0e15
    // limit lies below 2^53 (about 9.007e15), where a double still holds each integer exactly and
    // the cast cannot overflow.
    if (it->is_number_integer()) {
        out.Version = it->get<std::int64_t>();
    } else if (it->is_number_float() && std::trunc(it->get<double>()) == it->get<double>() &&
               std::fabs(it->get<double>()) < 9.0e15) {
        out.Version = static_cast<std::int64_t>(it->get<double>());
    } else {
        return fail("key file: \"version\" must be an integer");
    }
    return out;
}

Result<EncryptedKeyJSONV1> encryptedKeyV1FromJson(const json& value) {
    EncryptedKeyJSONV1 out;
    if (auto ok = readCommon(value, out.Address, out.Crypto, out.Id); !ok) return fail(ok.error());
    // Here the number 3 is an error, since readString takes only a string, null or a missing
    // member.
    if (auto ok = readString(value, "version", out.Version); !ok) return fail(ok.error());
    return out;
}

}  // namespace mistrova::accounts
