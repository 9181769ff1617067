#pragma once
// A decrypted Ed25519 key of Solana.
#include <array>

#include "accounts/key_base.h"

namespace mistrova::accounts::sol {

class SolKey final : public KeyBase {
public:
    SolKey() = default;
    SolKey(const crypto::Uuid& id, Ed25519PrivateKey&& key);

    [[nodiscard]] std::vector<std::uint8_t> GetByteAddress() const override { return address_; }
    // Also writes "sol GetStringAddress:" + the text as a diagnostic line.
    [[nodiscard]] std::string GetStringAddress() const override;
    [[nodiscard]] bool Is(std::string_view address) const override;
    [[nodiscard]] Result<SecureString> MarshalJSON() const override;
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignMessage(std::span<const std::uint8_t> message) const override;
    [[nodiscard]] Status UnmarshalJSON(std::string_view json) override;

    // Base58 of the stored address bytes (no diagnostic line).
    [[nodiscard]] std::string GetAddress() const;

private:
    std::vector<std::uint8_t> address_;  // own copy of the public half
};

// 64 bytes whose last 32 decode as a curve point. Errors:
// "invalid private key size, expected 64, got N",
// "the corresponding public key is NOT on the ed25519 curve".
[[nodiscard]] Status validatePrivateKey(std::span<const std::uint8_t> key);
// True when the key's public half is the one its seed makes (a key put
// together from two wallets, or damaged, is not).
[[nodiscard]] Status checkPublicHalf(std::span<const std::uint8_t> key);

// A key from Base58 text of the 64-byte private key, with a fresh id.
[[nodiscard]] Result<KeyPtr> NewKeyFromBase58(std::string_view text);

}  // namespace mistrova::accounts::sol
