#pragma once
// Key files: a key's material encrypted under a password, with its address
// and id, in the version-3 form; version-1 files are read too.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounts/chain_adapter.h"
#include "accounts/key_file_json.h"
#include "base/secure_bytes.h"

namespace mistrova::accounts::keystore {

// The compact key file text.
[[nodiscard]] Result<std::string> EncryptKey(const Key& key, std::string_view password,
                                             std::uint64_t scryptN, std::uint64_t scryptP);

// Reads a version-1 or version-3 file and builds the chain's key. Errors:
// JSON errors, "version not supported: V", "cipher not supported: C",
// ErrDecrypt(), "invalid key: ..." (material refused by the adapter),
// "invalid UUID: ...", "init key error: ...".
[[nodiscard]] Result<KeyPtr> DecryptKey(std::string_view keyJson, std::string_view password,
                                        const IChainAdapter& adapter);

struct DecryptedKey {
    SecureBytes material;
    std::array<std::uint8_t, 16> id{};
};

[[nodiscard]] Result<DecryptedKey> decryptKeyV3(const EncryptedKeyJSONV3& record, std::string_view password);
[[nodiscard]] Result<DecryptedKey> decryptKeyV1(const EncryptedKeyJSONV1& record, std::string_view password);

}  // namespace mistrova::accounts::keystore
