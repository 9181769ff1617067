#pragma once
// Password encryption of a byte payload into a CryptoJSON record and back:
// scrypt (or, when reading, PBKDF2-HMAC-SHA256), AES-128-CTR and a
// Keccak-256 MAC. Key files and the data space both use it.
//
//   auto record = EncryptDataV3(plain, password, cost.n, cost.p);   // see scrypt_cost.h
//   std::string text = cryptoJsonToText(*record);                   // accounts/key_file_json.h
//   auto back = DecryptDataV3(*cryptoJsonFromText(text), password); // ErrDecrypt() on a wrong password
//
// Parameters read from a record are checked before any derivation against
// the ceilings in crypto/kdf.h, so a hostile record cannot exhaust memory.
#include <cstdint>
#include <span>
#include <string_view>

#include "accounts/key_file_json.h"
#include "accounts/keystore/errors.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::keystore {

// Fresh 32-byte salt and 16-byte IV each call; r = 8, dklen = 32.
// A scrypt parameter error (N not a power of two above 1, ...) is returned.
[[nodiscard]] Result<CryptoJSON> EncryptDataV3(std::span<const std::uint8_t> data,
                                               std::span<const std::uint8_t> password,
                                               std::uint64_t scryptN, std::uint64_t scryptP);

// Errors: "cipher not supported: X" (before any derivation), hex decoding
// errors, the KDF errors of getKDFKey, ErrDecrypt() on a MAC mismatch.
[[nodiscard]] Result<SecureBytes> DecryptDataV3(const CryptoJSON& record, std::string_view password);

// The derived key for a record's "kdf" and "kdfparams" ("scrypt", or
// "pbkdf2" with "prf" "hmac-sha256").
[[nodiscard]] Result<SecureBytes> getKDFKey(const CryptoJSON& record, std::string_view password);

// Checks a MAC: Keccak-256 of derived[16..32] || cipherText must equal it.
[[nodiscard]] bool macMatches(const SecureBytes& derived, std::span<const std::uint8_t> cipherText,
                              std::span<const std::uint8_t> mac);

}  // namespace mistrova::accounts::keystore
