#pragma once
// What the keys of every kind keep alike: the id of their key file and the
// private key value, its secret bytes, wiping them, and the answer of the
// signing form a kind does not offer.
#include "accounts/key.h"

namespace mistrova::accounts {

class KeyBase : public Key {
public:
    // A copy of the secret bytes (the secp256k1 scalar, or the 64 Ed25519
    // bytes); empty without a key.
    [[nodiscard]] SecureBytes GetByte() const override;
    [[nodiscard]] std::string GetID() const override { return id_.str(); }
    [[nodiscard]] const PrivateKey& GetPrivateKey() const override { return privateKey_; }
    void SetID(const crypto::Uuid& id) override { id_ = id; }
    // Each kind signs one way; the other answers "not support".
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignHash(std::span<const std::uint8_t> hash) const override;
    [[nodiscard]] Result<std::vector<std::uint8_t>> SignMessage(std::span<const std::uint8_t> message) const override;
    void ZeroKey() override;

protected:
    KeyBase() = default;
    KeyBase(const crypto::Uuid& id, PrivateKey&& key) : id_(id), privateKey_(std::move(key)) {}

    crypto::Uuid id_;
    PrivateKey privateKey_;  // empty or a key of the kind
};

}  // namespace mistrova::accounts
