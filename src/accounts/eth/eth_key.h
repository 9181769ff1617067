#pragma once
// A decrypted secp256k1 key of the Ethereum family.
#include "accounts/key_base.h"
#include "crypto/eip55.h"

namespace mistrova::accounts::eth {

class EthKey : public KeyBase {
public:
    EthKey() = default;
    EthKey(const crypto::Uuid& id, Secp256k1PrivateKey&& key);

    [[nodiscard]] std::vector<std::uint8_t> GetByteAddress() const override;
    [[nodiscard]] std::string GetStringAddress() const override;
    [[nodiscard]] bool Is(std::string_view address) const override;
    [[nodiscard]] Result<SecureString> MarshalJSON() const override;
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignHash(std::span<const std::uint8_t> hash) const override;
    [[nodiscard]] Status UnmarshalJSON(std::string_view json) override;

private:
    crypto::Address20 address_{};
};

// A key with a fresh random id around an existing secp256k1 key.
[[nodiscard]] KeyPtr NewKeyFromECDSA(Secp256k1PrivateKey&& key);

// Strict: 32 bytes, 0 < value < n; computes the public point.
[[nodiscard]] Result<Secp256k1PrivateKey> secp256k1KeyFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace mistrova::accounts::eth
