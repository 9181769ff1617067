/*
 * Implements the decrypted Solana key: validation, address comparison, signing, and its JSON and
 * Base58 forms. The 64 key bytes are a seed followed by its public key, and the object keeps a
 * separate copy of that public half as its address. Material read from text passes
 * validatePrivateKey before it is sliced or stored.
 */
#include "accounts/sol/sol_key.h"

#include <nlohmann/json.hpp>

#include "accounts/plain_key_json.h"
#include "base/diagnostics.h"
#include "crypto/base58.h"
#include "crypto/ed25519.h"

namespace mistrova::accounts::sol {
namespace {

const Ed25519PrivateKey* ed(const PrivateKey& key) { return std::get_if<Ed25519PrivateKey>(&key); }

// Needs a full 64-byte key; a shorter one would put the subspan out of range.
std::span<const std::uint8_t> publicHalf(const Ed25519PrivateKey& key) { return key.key.span().subspan(32, 32); }

}  // namespace

Status validatePrivateKey(std::span<const std::uint8_t> key) {
    // Checked first, because the slice below needs all 64 bytes.
    if (key.size() != 64) {
        return fail("invalid private key size, expected 64, got " + std::to_string(key.size()));
    }
    if (!crypto::isOnCurve(key.subspan(32, 32))) {
        return fail("the corresponding public key is NOT on the ed25519 curve");
    }
    return {};
}

Status checkPublicHalf(std::span<const std::uint8_t> key) {
    if (auto ok = validatePrivateKey(key); !ok) return ok;
    // Rebuilds the key from the seed half alone, so its last 32 bytes are what the public half
    // must be.
    auto derived = crypto::ed25519KeyFromSeed(key.first(32));
    if (!derived) return fail(derived.error());
    std::uint8_t diff = 0;
    // Collects the differences of all 32 bytes without stopping at the first, so the loop's length
    // does not depend on where they differ.
    for (std::size_t i = 32; i < 64; ++i) diff |= static_cast<std::uint8_t>((*derived)[i] ^ key[i]);
    if (diff != 0) return fail("the public half of the key does not belong to its seed");
    return {};
}

SolKey::SolKey(const crypto::Uuid& id, Ed25519PrivateKey&& key) : KeyBase(id, PrivateKey()) {
    // pub is a view into key, so the address must be copied out before key is moved into
    // privateKey_.
    auto pub = publicHalf(key);
    address_.assign(pub.begin(), pub.end());
    privateKey_ = std::move(key);
}

std::string SolKey::GetStringAddress() const {
    const auto* key = ed(privateKey_);
    // Encoded from the private key itself, so the text is empty when no Ed25519 key is held;
    // GetAddress uses the stored copy instead.
    std::string text = key ? crypto::base58Encode(publicHalf(*key)) : std::string();
    diag("sol GetStringAddress:" + text);
    return text;
}

std::string SolKey::GetAddress() const { return crypto::base58Encode(address_); }

bool SolKey::Is(std::string_view address) const {
    auto bytes = crypto::base58Decode(address);
    // Both sizes are checked before indexing; a key with no address yet matches nothing.
    if (!bytes || bytes->size() != 32 || address_.size() != 32) return false;
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < 32; ++i) diff |= static_cast<std::uint8_t>((*bytes)[i] ^ address_[i]);
    return diff == 0;
}

Result<SecureString> SolKey::MarshalJSON() const {
    const SecureBytes key = GetByte();
    nlohmann::ordered_json out;
    out["address"] = crypto::base58Encode(address_);
    out["privatekey"] = crypto::base58Encode(key.span());
    out["id"] = GetID();
    out["version"] = 3;
    SecureString text(out.dump());
    // dump() copied the key text into the result, so the JSON member is a second copy and is wiped
    // separately.
    wipe(out["privatekey"].get_ref<std::string&>());
    return text;
}

Result<std::vector<std::uint8_t>> SolKey::SignMessage(std::span<const std::uint8_t> message) const {
    const auto* key = ed(privateKey_);
    // A missing key becomes an error result here, so it is logged and returned the same way as a
    // failed signature.
    auto sig = key ? crypto::ed25519Sign(key->key.span(), message) : Result<crypto::Ed25519Signature>(fail("no private key"));
    if (!sig) {
        diag("sol sign hash error:" + sig.error().message);
        return fail(sig.error());
    }
    return std::vector<std::uint8_t>(sig->begin(), sig->end());
}

Status SolKey::UnmarshalJSON(std::string_view text) {
    auto record = readPlainKeyJson(text);
    if (!record) return fail(record.error());
    id_ = record->id;
    const std::string& addressText = record->address;
    const SecureString& keyBase58 = record->privateKey;

    auto address = crypto::base58Decode(addressText);
    if (!address) return fail(address.error());
    auto raw = crypto::base58Decode(keyBase58.str());
    if (!raw) return fail(raw.error());
    SecureBytes key = SecureBytes::adopt(std::move(*raw));
    // Must come before the public half is sliced off below, since it establishes the 64-byte size.
    if (auto ok = validatePrivateKey(key.span()); !ok) return ok;

    auto pub = key.span().subspan(32, 32);
    // The size is compared first because std::equal reads as many bytes of pub as the address has.
    if (address->size() == 32 && std::equal(address->begin(), address->end(), pub.begin())) {
        // Copied before the move below, while pub still views key.
        address_.assign(pub.begin(), pub.end());
        privateKey_ = Ed25519PrivateKey{std::move(key)};
    } else {
        diag("address :" + addressText + " != " + crypto::base58Encode(pub));
    }
    return {};
}

Result<KeyPtr> NewKeyFromBase58(std::string_view text) {
    auto raw = crypto::base58Decode(text);
    if (!raw) return fail(raw.error());
    SecureBytes key = SecureBytes::adopt(std::move(*raw));
    // Checks size and curve point only; whether the seed makes this public half is left to
    // checkPublicHalf.
    if (auto ok = validatePrivateKey(key.span()); !ok) return fail(ok.error());
    return KeyPtr(std::make_unique<SolKey>(crypto::newRandomUuid(), Ed25519PrivateKey{std::move(key)}));
}

}  // namespace mistrova::accounts::sol
