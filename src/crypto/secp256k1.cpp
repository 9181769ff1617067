/*
 * Wraps libsecp256k1 so that callers deal in byte spans and Result values, not library structs.
 * Functions that take a secret pass it through checkSecp256k1Secret first, because the library
 * reads 32 bytes from a bare pointer and cannot see a span's length. Library calls share one
 * lazily created context. Signing yields 65 bytes that recoverPublicKey accepts together with the
 * same hash, giving back the signer's key in the form secp256k1PublicKey returns.
 */
#include "crypto/secp256k1.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>

#include <algorithm>

namespace mistrova::crypto {
namespace {

// The group order n, big-endian.
constexpr std::array<std::uint8_t, 32> kOrder = {
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe,
    0xba, 0xae, 0xdc, 0xe6, 0xaf, 0x48, 0xa0, 0x3b, 0xbf, 0xd2, 0x5e, 0x8c, 0xd0, 0x36, 0x41, 0x41};

// One context for the process; after creation it is only read, which the
// library allows from any number of threads.
const secp256k1_context* context() {
    // A static local is initialised once even when several threads arrive together; the others
    // wait. Randomising modifies the context, so it has to stay inside this initialiser, before
    // the pointer is shared.
    static secp256k1_context* ctx = [] {
        secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        std::array<std::uint8_t, 32> seed{};
        secureRandom(seed);
        // Blinding only protects against side channels; a failure leaves a working context.
        [[maybe_unused]] const int blinded = secp256k1_context_randomize(c, seed.data());
        // The seed decides the blinding: it does not outlive this call, whatever the outcome.
        wipe(seed.data(), seed.size());
        return c;
    }();
    return ctx;
}

// The library writes 65 bytes, a tag and then X and Y; copying from index 1 leaves exactly the 64
// that PublicKey64 holds.
PublicKey64 serialize(const secp256k1_pubkey& pub) {
    std::array<std::uint8_t, 65> full{};
    std::size_t len = full.size();
    secp256k1_ec_pubkey_serialize(context(), full.data(), &len, &pub, SECP256K1_EC_UNCOMPRESSED);
    PublicKey64 out{};
    std::copy(full.begin() + 1, full.end(), out.begin());
    return out;
}

}  // namespace

Status checkSecp256k1Secret(std::span<const std::uint8_t> secret) {
    if (secret.size() != 32) return fail("invalid length, need 256 bits");
    // With equal lengths and big-endian bytes, lexicographic order is numeric order. The
    // comparison is strict: n itself, ending in 0x41, is refused, while n-1, ending in 0x40,
    // passes.
    if (!std::lexicographical_compare(secret.begin(), secret.end(), kOrder.begin(), kOrder.end())) {
        return fail("invalid private key, >=N");
    }
    if (std::all_of(secret.begin(), secret.end(), [](std::uint8_t b) { return b == 0; })) {
        return fail("invalid private key, zero or negative");
    }
    return {};
}

SecureBytes generateSecp256k1Secret(RandomSource& random) {
    SecureBytes secret(32);
    // The buffer is always 32 bytes, so only a value of zero or one at or above n causes another
    // draw, which overwrites the whole buffer.
    do {
        random.fill(secret.span());
    } while (!checkSecp256k1Secret(secret.span()));
    return secret;
}

Result<PublicKey64> secp256k1PublicKey(std::span<const std::uint8_t> secret) {
    if (auto ok = checkSecp256k1Secret(secret); !ok) return fail(ok.error());
    secp256k1_pubkey pub;
    if (secp256k1_ec_pubkey_create(context(), &pub, secret.data()) != 1) {
        return fail("invalid private key, >=N");
    }
    return serialize(pub);
}

Result<CompressedPublicKey> secp256k1CompressedPublicKey(std::span<const std::uint8_t> secret) {
    if (auto ok = checkSecp256k1Secret(secret); !ok) return fail(ok.error());
    secp256k1_pubkey pub;
    if (secp256k1_ec_pubkey_create(context(), &pub, secret.data()) != 1) {
        return fail("invalid private key, >=N");
    }
    CompressedPublicKey out{};
    // In: the room available, 33 bytes; out: the bytes written. The compressed form needs all of
    // it.
    std::size_t len = out.size();
    secp256k1_ec_pubkey_serialize(context(), out.data(), &len, &pub, SECP256K1_EC_COMPRESSED);
    return out;
}

Result<SecureBytes> secp256k1AddTweak(std::span<const std::uint8_t> secret, std::span<const std::uint8_t> tweak32) {
    if (auto ok = checkSecp256k1Secret(secret); !ok) return fail(ok.error());
    if (tweak32.size() != 32) return fail("invalid tweak length, need 256 bits");
    // The library adds in place, so it works on a copy and the caller's secret stays unchanged.
    // For example, n-1 plus a tweak of 2 gives 1, while n-1 plus 1 is zero and fails.
    SecureBytes sum(secret);
    // The library refuses a tweak at or above n and a sum of zero alike.
    if (secp256k1_ec_seckey_tweak_add(context(), sum.data(), tweak32.data()) != 1) {
        return fail("tweak out of range or zero sum");
    }
    return sum;
}

Result<RecoverableSignature> signRecoverable(std::span<const std::uint8_t> hash32,
                                             std::span<const std::uint8_t> secret) {
    if (hash32.size() != 32) return fail("hash is required to be exactly 32 bytes");
    if (auto ok = checkSecp256k1Secret(secret); !ok) return fail(ok.error());
    secp256k1_ecdsa_recoverable_signature sig;
    // The null arguments choose the library's default nonce function with no extra data, so the
    // same hash and secret give the same signature.
    if (secp256k1_ecdsa_sign_recoverable(context(), &sig, hash32.data(), secret.data(), nullptr, nullptr) != 1) {
        return fail("signing failed");
    }
    RecoverableSignature out{};
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(context(), out.data(), &recid, &sig);
    // The compact form fills bytes 0 to 63 only; the recovery id goes in the last one, where
    // recoverPublicKey looks for it.
    out[64] = static_cast<std::uint8_t>(recid);
    return out;
}

Result<PublicKey64> recoverPublicKey(std::span<const std::uint8_t> hash32,
                                     std::span<const std::uint8_t> signature65) {
    if (hash32.size() != 32) return fail("hash is required to be exactly 32 bytes");
    if (signature65.size() != 65) return fail("invalid signature length");
    // Checked before parsing because the library treats an id outside 0 to 3 as a misuse of its
    // interface, not as an ordinary failure.
    if (signature65[64] > 3) return fail("invalid signature recovery id");
    secp256k1_ecdsa_recoverable_signature sig;
    if (secp256k1_ecdsa_recoverable_signature_parse_compact(context(), &sig, signature65.data(),
                                                            signature65[64]) != 1) {
        return fail("invalid signature");
    }
    secp256k1_pubkey pub;
    // Success means only that this key fits the hash and signature; a caller that expects a
    // particular signer must compare the result.
    if (secp256k1_ecdsa_recover(context(), &pub, &sig, hash32.data()) != 1) {
        return fail("recovery failed");
    }
    return serialize(pub);
}

}  // namespace mistrova::crypto
