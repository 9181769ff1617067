/*
 * Turns bytes and a password into a CryptoJSON record and back. Both directions derive one key and
 * split it: bytes 0 to 15 are the AES-128 key, bytes 16 to 31 go into the Keccak-256 MAC ahead of
 * the ciphertext. Writing uses scrypt with a fixed r, while reading follows the KDF name and
 * parameters in the record through getKDFKey and readCount. getKDFKey and macMatches can also
 * serve a codec that shares the derivation and the MAC but uses another cipher. No state is kept
 * between calls.
 */
#include "accounts/keystore/crypto_data.h"

#include <cmath>

#include "base/hex.h"
#include "crypto/aes.h"
#include "crypto/constant_time.h"
#include "crypto/kdf.h"
#include "crypto/keccak.h"
#include "crypto/random.h"

namespace mistrova::accounts::keystore {
namespace {

constexpr std::uint64_t kScryptR = 8;
constexpr std::uint64_t kDerivedLength = 32;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A non-negative number (integer or floating point) taken by its integral part.
Result<std::uint64_t> readCount(const nlohmann::ordered_json& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end() || !it->is_number()) {
        return fail(std::string("kdfparams: \"") + name + "\" must be a number");
    }
    // Tested first because is_number_integer is also true for unsigned values, and one above
    // INT64_MAX would not fit the int64_t read below.
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer()) {
        const std::int64_t v = it->get<std::int64_t>();
        if (v < 0) return fail(std::string("kdfparams: \"") + name + "\" must not be negative");
        return static_cast<std::uint64_t>(v);
    }
    // The fraction is dropped before the sign test: 8.9 gives 8, and -0.5 becomes -0.0, which
    // passes and gives 0.
    const double v = std::trunc(it->get<double>());
    if (!std::isfinite(v) || v < 0) return fail(std::string("kdfparams: \"") + name + "\" must not be negative");
    // Larger values are far beyond every ceiling; keep them large, not wrapped.
    if (v >= 18446744073709551616.0) return std::uint64_t{UINT64_MAX};
    return static_cast<std::uint64_t>(v);
}

Result<SecureBytes> deriveScrypt(const CryptoJSON& record, std::string_view password,
                                 std::span<const std::uint8_t> salt, std::uint64_t dklen) {
    const auto& params = record.KDFParams;
    auto n = readCount(params, "n");
    if (!n) return fail(n.error());
    auto r = readCount(params, "r");
    if (!r) return fail(r.error());
    auto p = readCount(params, "p");
    if (!p) return fail(p.error());
    return crypto::scrypt(bytesOf(password), salt, *n, *r, *p, dklen);
}

Result<SecureBytes> derivePbkdf2(const CryptoJSON& record, std::string_view password,
                                 std::span<const std::uint8_t> salt, std::uint64_t dklen) {
    const auto& params = record.KDFParams;
    auto c = readCount(params, "c");
    if (!c) return fail(c.error());
    auto prf = params.find("prf");
    const std::string prfName = (prf != params.end() && prf->is_string()) ? prf->get<std::string>() : "";
    // A missing or non-string "prf" arrives here as an empty name and is refused like an unknown
    // one.
    if (prfName != "hmac-sha256") return fail("unsupported PBKDF2 PRF: " + prfName);
    return crypto::pbkdf2HmacSha256(bytesOf(password), salt, *c, dklen);
}

}  // namespace

Result<SecureBytes> getKDFKey(const CryptoJSON& record, std::string_view password) {
    const auto& params = record.KDFParams;
    // Salt and dklen are read first since both KDFs need them, so a record lacking either fails on
    // that before its KDF name is looked at.
    auto saltIt = params.find("salt");
    if (saltIt == params.end() || !saltIt->is_string()) return fail("kdfparams: \"salt\" must be a string");
    auto salt = fromHex(saltIt->get<std::string>());
    if (!salt) return fail(salt.error());
    auto dklen = readCount(params, "dklen");
    if (!dklen) return fail(dklen.error());

    if (record.KDF == "scrypt") return deriveScrypt(record, password, *salt, *dklen);
    if (record.KDF == "pbkdf2") return derivePbkdf2(record, password, *salt, *dklen);
    return fail("unsupported KDF: " + record.KDF);
}

bool macMatches(const SecureBytes& derived, std::span<const std::uint8_t> cipherText,
                std::span<const std::uint8_t> mac) {
    crypto::Keccak256 hasher;
    hasher.update(derived.span().subspan(16, 16));
    hasher.update(cipherText);
    const crypto::Hash32 computed = hasher.finish();
    // Not a plain comparison, which may stop at the first difference and show by its timing how
    // many bytes matched.
    return crypto::constantTimeEqual(computed, mac);
}

Result<CryptoJSON> EncryptDataV3(std::span<const std::uint8_t> data, std::span<const std::uint8_t> password,
                                 std::uint64_t scryptN, std::uint64_t scryptP) {
    std::array<std::uint8_t, 32> salt{};
    crypto::secureRandom(salt);
    auto derived = crypto::scrypt(password, salt, scryptN, kScryptR, scryptP, kDerivedLength);
    if (!derived) return fail(derived.error());

    std::array<std::uint8_t, 16> iv{};
    crypto::secureRandom(iv);
    // CTR needs no padding: 32 bytes of data give 32 bytes of ciphertext.
    auto cipherText = crypto::aes128CtrXor(derived->span().subspan(0, 16), data, iv);
    if (!cipherText) return fail(cipherText.error());

    // The input order must stay that of macMatches, 16 derived bytes and then the ciphertext. A
    // change on one side alone would make new records fail as if the password were wrong.
    crypto::Keccak256 hasher;
    hasher.update(derived->span().subspan(16, 16));
    hasher.update(cipherText->span());
    const crypto::Hash32 mac = hasher.finish();

    CryptoJSON record;
    record.Cipher = "aes-128-ctr";
    record.CipherText = toHex(cipherText->span());
    record.CipherParams.IV = toHex(iv);
    record.KDF = "scrypt";
    record.KDFParams = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the members stand as dklen, n, p, r, salt.
    record.KDFParams["dklen"] = kDerivedLength;
    record.KDFParams["n"] = scryptN;
    record.KDFParams["p"] = scryptP;
    record.KDFParams["r"] = kScryptR;
    record.KDFParams["salt"] = toHex(salt);
    record.MAC = toHex(mac);
    return record;
}

Result<SecureBytes> DecryptDataV3(const CryptoJSON& record, std::string_view password) {
    if (record.Cipher != "aes-128-ctr") return fail("cipher not supported: " + record.Cipher);
    // The hex fields and the IV length are checked before getKDFKey, because the derivation is
    // slow by design and a malformed record should not cost one.
    auto mac = fromHex(record.MAC);
    if (!mac) return fail(mac.error());
    auto iv = fromHex(record.CipherParams.IV);
    if (!iv) return fail(iv.error());
    auto cipherText = fromHex(record.CipherText);
    if (!cipherText) return fail(cipherText.error());
    if (iv->size() != 16) return fail("cipherparams: \"iv\" must be 16 bytes");

    auto derived = getKDFKey(record, password);
    if (!derived) return fail(derived.error());
    // CTR decrypts under any key without an error, so only this check tells a wrong password or
    // changed ciphertext from the right one. It has to come before the decryption.
    if (!macMatches(*derived, *cipherText, *mac)) return fail(ErrDecrypt());
    return crypto::aes128CtrXor(derived->span().subspan(0, 16), *cipherText, *iv);
}

}  // namespace mistrova::accounts::keystore
