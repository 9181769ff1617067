#pragma once
// A decrypted secp256k1 key of the Ethereum family.
#include "accounts/key.h"
#include "crypto/eip55.h"

namespace mistrova::accounts::eth {

class EthKey : public Key {
public:
    EthKey() = default;
    EthKey(const crypto::Uuid& id, Secp256k1PrivateKey&& key);

    [[nodiscard]] SecureBytes GetByte() const override;
    [[nodiscard]] std::vector<std::uint8_t> GetByteAddress() const override;
    [[nodiscard]] std::string GetID() const override { return id_.str(); }
    [[nodiscard]] const PrivateKey& GetPrivateKey() const override { return privateKey_; }
    [[nodiscard]] std::string GetStringAddress() const override;
    [[nodiscard]] bool Is(std::string_view address) const override;
    [[nodiscard]] Result<SecureString> MarshalJSON() const override;
    void SetID(const crypto::Uuid& id) override { id_ = id; }
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignHash(std::span<const std::uint8_t> hash) const override;
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignMessage(std::span<const std::uint8_t> message) const override;
    [[nodiscard]] Status UnmarshalJSON(std::string_view json) override;
    void ZeroKey() override;

private:
    crypto::Uuid id_;
    crypto::Address20 address_{};
    PrivateKey privateKey_;  // empty or a secp256k1 key
};

// A key with a fresh random id around an existing secp256k1 key.
[[nodiscard]] KeyPtr NewKeyFromECDSA(Secp256k1PrivateKey&& key);

// Strict: 32 bytes, 0 < value < n; computes the public point.
[[nodiscard]] Result<Secp256k1PrivateKey> secp256k1KeyFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace mistrova::accounts::eth
