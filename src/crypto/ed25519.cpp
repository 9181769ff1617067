#include "crypto/ed25519.h"

#include <sodium.h>

#include <boost/multiprecision/cpp_int.hpp>

#include "crypto/random.h"

namespace mistrova::crypto {
namespace {

using boost::multiprecision::cpp_int;

const cpp_int& fieldPrime() {
    static const cpp_int p = (cpp_int(1) << 255) - 19;
    return p;
}

// d = -121665 / 121666 mod p
const cpp_int& curveD() {
    // The explicit return type matters: a deduced one would be an expression
    // template that refers to the lambda's locals after they are gone.
    static const cpp_int d = []() -> cpp_int {
        const cpp_int& p = fieldPrime();
        const cpp_int inv = boost::multiprecision::powm(cpp_int(121666), p - 2, p);
        return cpp_int(((p - 121665) * inv) % p);
    }();
    return d;
}

}  // namespace

Result<SecureBytes> ed25519KeyFromSeed(std::span<const std::uint8_t> seed32) {
    if (seed32.size() != crypto_sign_SEEDBYTES) return fail("ed25519: bad seed length");
    ensureSodium();
    SecureBytes key(crypto_sign_SECRETKEYBYTES);
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> pub{};
    if (crypto_sign_seed_keypair(pub.data(), key.data(), seed32.data()) != 0) {
        return fail("ed25519: key generation failed");
    }
    return key;
}

Result<Ed25519Signature> ed25519Sign(std::span<const std::uint8_t> privateKey64,
                                     std::span<const std::uint8_t> message) {
    if (privateKey64.size() != crypto_sign_SECRETKEYBYTES) {
        return fail("ed25519: bad private key length: " + std::to_string(privateKey64.size()));
    }
    ensureSodium();
    Ed25519Signature sig{};
    static const std::uint8_t empty = 0;
    if (crypto_sign_detached(sig.data(), nullptr, message.empty() ? &empty : message.data(), message.size(),
                             privateKey64.data()) != 0) {
        return fail("ed25519: signing failed");
    }
    return sig;
}

bool ed25519Verify(std::span<const std::uint8_t> publicKey32, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t> signature64) {
    if (publicKey32.size() != 32 || signature64.size() != 64) return false;
    ensureSodium();
    static const std::uint8_t empty = 0;
    return crypto_sign_verify_detached(signature64.data(), message.empty() ? &empty : message.data(),
                                       message.size(), publicKey32.data()) == 0;
}

bool isOnCurve(std::span<const std::uint8_t> encoded) {
    if (encoded.size() != 32) return false;
    // y is the little-endian value without the sign bit of x; reduce it, so
    // non-canonical encodings (y >= p) stand for the same point.
    cpp_int y = 0;
    for (int i = 31; i >= 0; --i) {
        std::uint8_t b = encoded[static_cast<std::size_t>(i)];
        if (i == 31) b &= 0x7f;
        y = (y << 8) | b;
    }
    const cpp_int& p = fieldPrime();
    y %= p;
    // x^2 = (y^2 - 1) / (d y^2 + 1); v is never zero since -1/d is not a square.
    const cpp_int y2 = (y * y) % p;
    const cpp_int u = (y2 + p - 1) % p;
    const cpp_int v = (curveD() * y2 + 1) % p;
    // u/v has a square root exactly when u*v does (Euler's criterion).
    const cpp_int uv = (u * v) % p;
    if (uv == 0) return true;
    return boost::multiprecision::powm(uv, (p - 1) / 2, p) == 1;
}

}  // namespace mistrova::crypto
