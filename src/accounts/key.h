#pragma once
// A decrypted key of one chain kind. A key lives inside the one operation
// that needs it; its secret bytes are wiped by ZeroKey and by destruction.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/private_key.h"
#include "base/error.h"
#include "base/secure_bytes.h"
#include "crypto/uuid.h"

namespace mistrova::accounts {

class Key {
public:
    virtual ~Key() = default;

    // The private key material a key file encrypts (a copy, in a wiping buffer).
    [[nodiscard]] virtual SecureBytes GetByte() const = 0;
    // The raw address bytes.
    [[nodiscard]] virtual std::vector<std::uint8_t> GetByteAddress() const = 0;
    [[nodiscard]] virtual std::string GetID() const = 0;
    [[nodiscard]] virtual const PrivateKey& GetPrivateKey() const = 0;
    [[nodiscard]] virtual std::string GetStringAddress() const = 0;
    // Whether the key belongs to the address text (each chain's own leniency).
    [[nodiscard]] virtual bool Is(std::string_view address) const = 0;
    // The unencrypted key record; it holds the private key, hence the wiping text.
    [[nodiscard]] virtual Result<SecureString> MarshalJSON() const = 0;
    virtual void SetID(const crypto::Uuid& id) = 0;
    [[nodiscard]] virtual Result<std::vector<std::uint8_t>> SignHash(std::span<const std::uint8_t> hash) const = 0;
    [[nodiscard]] virtual Result<std::vector<std::uint8_t>> SignMessage(std::span<const std::uint8_t> message) const = 0;
    [[nodiscard]] virtual Status UnmarshalJSON(std::string_view json) = 0;
    virtual void ZeroKey() = 0;
};

using KeyPtr = std::unique_ptr<Key>;

}  // namespace mistrova::accounts
