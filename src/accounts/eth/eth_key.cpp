/*
 * Holds one secp256k1 key with its address and id, and signs with it, writes it out and reloads
 * it. The constructor derives the address from the public point, while UnmarshalJSON takes it from
 * the record. The scalar sits in the privateKey_ variant of the base, so a default-built key has
 * none and SignHash refuses.
 */
#include "accounts/eth/eth_key.h"

#include <nlohmann/json.hpp>

#include "accounts/eth/address.h"
#include "accounts/plain_key_json.h"
#include "base/hex.h"

namespace mistrova::accounts::eth {
namespace {

const Secp256k1PrivateKey* secp(const PrivateKey& key) { return std::get_if<Secp256k1PrivateKey>(&key); }

}  // namespace

Result<Secp256k1PrivateKey> secp256k1KeyFromBytes(std::span<const std::uint8_t> bytes) {
    // The public point comes first, so bytes it refuses are not copied into a key.
    auto pub = crypto::secp256k1PublicKey(bytes);
    if (!pub) return fail(pub.error());
    return Secp256k1PrivateKey{SecureBytes(bytes), *pub};
}

EthKey::EthKey(const crypto::Uuid& id, Secp256k1PrivateKey&& key)
    : KeyBase(id, PrivateKey()), address_(crypto::addressFromPublicKey(key.publicKey)) {
    // The base is built before address_, and moving the key into it there would leave address_
    // reading a moved-from object; hence the empty PrivateKey first and the move here.
    privateKey_ = std::move(key);
}

std::vector<std::uint8_t> EthKey::GetByteAddress() const { return {address_.begin(), address_.end()}; }

std::string EthKey::GetStringAddress() const { return crypto::checksumAddress(address_); }

bool EthKey::Is(std::string_view address) const { return parseAddressLenient(address) == address_; }

Result<SecureString> EthKey::MarshalJSON() const {
    const SecureBytes scalar = GetByte();
    SecureString hexKey(toHex(scalar.span()));
    nlohmann::ordered_json out;
    out["address"] = toHex(address_);
    out["privatekey"] = hexKey.str();
    out["id"] = GetID();
    out["version"] = 3;
    // Must come before the wipe below, since dump reads the same string.
    SecureString text(out.dump());
    // The JSON object kept its own copy of the hexadecimal key.
    wipe(out["privatekey"].get_ref<std::string&>());
    return text;
}

Result<std::vector<std::uint8_t>> EthKey::SignHash(std::span<const std::uint8_t> hash) const {
    if (hash.size() != 32) return fail("hash is required to be exactly 32 bytes");
    const auto* key = secp(privateKey_);
    if (key == nullptr) return fail("no private key");
    auto sig = crypto::signRecoverable(hash, key->scalar.span());
    if (!sig) return fail(sig.error());
    return std::vector<std::uint8_t>(sig->begin(), sig->end());
}

Status EthKey::UnmarshalJSON(std::string_view text) {
    auto record = readPlainKeyJson(text);
    if (!record) return fail(record.error());
    // Only tests that the address is hexadecimal; the decoded bytes are not used further.
    auto addressBytes = fromHex(record->address);
    if (!addressBytes) return fail(addressBytes.error());
    auto scalar = fromHexSecret(record->privateKey.str());
    if (!scalar) return fail(scalar.error());
    auto key = secp256k1KeyFromBytes(scalar->span());
    if (!key) return fail(key.error());

    // The steps that can fail are done, so a refused record leaves the id, address and key as they
    // were.
    id_ = record->id;
    // Right-most 20 bytes, or left-padded; not checked against the key.
    address_ = parseAddressLenient(record->address);
    privateKey_ = std::move(*key);
    return {};
}

KeyPtr NewKeyFromECDSA(Secp256k1PrivateKey&& key) {
    return std::make_unique<EthKey>(crypto::newRandomUuid(), std::move(key));
}

}  // namespace mistrova::accounts::eth
