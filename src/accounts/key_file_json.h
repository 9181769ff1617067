#pragma once
// The records of an encrypted key file and of the encrypted payload that the
// key files and the data space share. Reading never throws: malformed input
// is an error value.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace mistrova::accounts {

struct CipherparamsJSON {
    std::string IV;  // lowercase hexadecimal, 16 bytes
};

// The encrypted payload record, members written in this order.
struct CryptoJSON {
    std::string Cipher;
    std::string CipherText;
    CipherparamsJSON CipherParams;
    std::string KDF;
    // Any JSON values: numbers stay as read (integer or floating point).
    nlohmann::ordered_json KDFParams = nlohmann::ordered_json::object();
    std::string MAC;
};

struct EncryptedKeyJSONV3 {
    std::string Address;
    CryptoJSON Crypto;
    std::string Id;
    std::int64_t Version = 0;  // a missing "version" reads as 0
};

// The old format: the same members with "version" a string.
struct EncryptedKeyJSONV1 {
    std::string Address;
    CryptoJSON Crypto;
    std::string Id;
    std::string Version;
};

[[nodiscard]] nlohmann::ordered_json cryptoJsonToJson(const CryptoJSON& record);
[[nodiscard]] Result<CryptoJSON> cryptoJsonFromJson(const nlohmann::json& value);

// Compact text form and its reader, for stores that keep the record as text.
[[nodiscard]] std::string cryptoJsonToText(const CryptoJSON& record);
[[nodiscard]] Result<CryptoJSON> cryptoJsonFromText(std::string_view text);

[[nodiscard]] std::string encryptedKeyV3ToText(const EncryptedKeyJSONV3& record);
[[nodiscard]] Result<EncryptedKeyJSONV3> encryptedKeyV3FromJson(const nlohmann::json& value);
[[nodiscard]] Result<EncryptedKeyJSONV1> encryptedKeyV1FromJson(const nlohmann::json& value);

}  // namespace mistrova::accounts
