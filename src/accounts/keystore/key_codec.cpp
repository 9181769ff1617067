/*
 * Converts between a chain key and the text of its password-protected key file. EncryptKey writes
 * version 3 and leaves the encryption to EncryptDataV3. DecryptKey parses the text, picks
 * decryptKeyV1 or decryptKeyV3 by the "version" member, and hands the recovered bytes and id to
 * the chain adapter, which builds the key. Both versions share the key derivation and the MAC
 * check but differ in the cipher: version 3 uses AES-CTR, version 1 AES-CBC with padding under a
 * hashed key.
 */
#include "accounts/keystore/key_codec.h"

#include "accounts/keystore/crypto_data.h"
#include "base/guarded_json.h"
#include "base/hex.h"
#include "crypto/aes.h"
#include "crypto/keccak.h"
#include "crypto/uuid.h"

namespace mistrova::accounts::keystore {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// PKCS#7: 1..16 trailing bytes each holding the count; anything else, and
// an empty result, counts as a wrong password.
Status removePadding(SecureBytes& plain) {
    if (plain.empty()) return fail(ErrDecrypt());
    const std::uint8_t pad = plain[plain.size() - 1];
    // The test against plain.size() keeps the subtraction below from wrapping around zero.
    if (pad == 0 || pad > 16 || pad > plain.size()) return fail(ErrDecrypt());
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i) {
        if (plain[i] != pad) return fail(ErrDecrypt());
    }
    // For example, 48 bytes ending in sixteen bytes of value 16 become 32, while 16 such bytes
    // alone become empty and fail below.
    plain.resize(plain.size() - pad);
    if (plain.empty()) return fail(ErrDecrypt());
    return {};
}

}  // namespace

Result<std::string> EncryptKey(const Key& key, std::string_view password, std::uint64_t scryptN,
                               std::uint64_t scryptP) {
    const SecureBytes material = key.GetByte();
    auto crypto = EncryptDataV3(material.span(), bytesOf(password), scryptN, scryptP);
    if (!crypto) return fail(crypto.error());
    EncryptedKeyJSONV3 record{key.GetStringAddress(), std::move(*crypto), key.GetID(), 3};
    return encryptedKeyV3ToText(record);
}

Result<DecryptedKey> decryptKeyV3(const EncryptedKeyJSONV3& record, std::string_view password) {
    if (record.Version != 3) return fail("version not supported: " + std::to_string(record.Version));
    // Parsed before the decryption, so a malformed id fails without the slow key derivation.
    auto id = crypto::parseUuid(record.Id);
    if (!id) return fail(id.error());
    auto plain = DecryptDataV3(record.Crypto, password);
    if (!plain) return fail(plain.error());
    return DecryptedKey{std::move(*plain), id->bytes};
}

Result<DecryptedKey> decryptKeyV1(const EncryptedKeyJSONV1& record, std::string_view password) {
    auto id = crypto::parseUuid(record.Id);
    if (!id) return fail(id.error());
    const CryptoJSON& c = record.Crypto;
    auto mac = fromHex(c.MAC);
    if (!mac) return fail(mac.error());
    auto iv = fromHex(c.CipherParams.IV);
    if (!iv) return fail(iv.error());
    auto cipherText = fromHex(c.CipherText);
    if (!cipherText) return fail(cipherText.error());
    if (iv->size() != 16) return fail("cipherparams: \"iv\" must be 16 bytes");
    // CBC works in whole blocks: 48 bytes pass, 47 do not.
    if (cipherText->size() % 16 != 0) return fail("ciphertext is not a multiple of the 16-byte block size");

    auto derived = getKDFKey(c, password);
    if (!derived) return fail(derived.error());
    if (!macMatches(*derived, *cipherText, *mac)) return fail(ErrDecrypt());

    // Version 1 does not use the derived bytes directly: its AES key is the first 16 bytes of the
    // Keccak-256 hash of derived bytes 0 to 15.
    crypto::Hash32 hashed = crypto::keccak256(derived->span().subspan(0, 16));
    SecureBytes aesKey(std::span<const std::uint8_t>(hashed).subspan(0, 16));
    // hashed still holds the AES key, so it is cleared as soon as aesKey has its copy.
    wipe(hashed.data(), hashed.size());
    auto plain = crypto::aes128CbcDecrypt(aesKey.span(), *cipherText, *iv);
    if (!plain) return fail(plain.error());
    if (auto ok = removePadding(*plain); !ok) return fail(ok.error());
    return DecryptedKey{std::move(*plain), id->bytes};
}

Result<KeyPtr> DecryptKey(std::string_view keyJson, std::string_view password, const IChainAdapter& adapter) {
    // A key file may come from anywhere; its members are copied recursively,
    // so a file nested a hundred thousand deep would exhaust the stack.
    if (!jsonNestingWithin(keyJson, kMaxGuardedJsonDepth)) return fail("invalid key file: nested too deeply");
    // The false argument makes a syntax error give a discarded value instead of an exception.
    const nlohmann::json value = nlohmann::json::parse(keyJson, nullptr, false);
    if (value.is_discarded()) return fail("invalid key file: not valid JSON");
    if (!value.is_object()) return fail("invalid key file: not a JSON object");

    // A placeholder: each branch below either assigns it or returns.
    Result<DecryptedKey> decrypted = fail("");
    auto version = value.find("version");
    // Only the string "1" selects version 1; the number 1, like a missing version, takes the
    // version-3 path.
    if (version != value.end() && version->is_string() && version->get<std::string>() == "1") {
        auto record = encryptedKeyV1FromJson(value);
        if (!record) return fail(record.error());
        decrypted = decryptKeyV1(*record, password);
    } else {
        auto record = encryptedKeyV3FromJson(value);
        if (!record) return fail(record.error());
        decrypted = decryptKeyV3(*record, password);
    }
    if (!decrypted) return fail(decrypted.error());

    // A matching MAC shows that the password fits, not that the bytes are a valid key for this
    // chain, so the adapter can still refuse them.
    auto privateKey = adapter.BytesToPrivateKey(decrypted->material.span());
    if (!privateKey) return fail(Error::wrap("invalid key", privateKey.error()));
    auto id = crypto::uuidFromBytes(decrypted->id);
    if (!id) return fail(Error::wrap("invalid UUID", id.error()));
    KeyPtr key = adapter.InitKey(*id, std::move(*privateKey));
    if (!key) return fail("init key error: the key material is not of this chain's kind");
    return key;
}

}  // namespace mistrova::accounts::keystore
