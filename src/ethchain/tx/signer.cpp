/*
 * Joins a detached 65-byte signature to a transaction, and recovers the sender's address from the
 * result. withSignature() splits the bytes into integers, and sender() rebuilds the same layout
 * for the recovery call. Both refuse a foreign chain id first.
 */
#include "ethchain/tx/signer.h"

#include "crypto/eip55.h"
#include "crypto/secp256k1.h"

namespace mistrova::ethchain::tx {
namespace {

U256 fromBigEndian(std::span<const std::uint8_t> bytes) {
    U256 value = 0;
    for (std::uint8_t b : bytes) value = (value << 8) | b;
    return value;
}

// Fills all 32 bytes, padding with leading zeros, so that s still starts at offset 32 when r is a
// small number.
void toBigEndian32(const U256& value, std::uint8_t* out) {
    U256 v = value;
    for (int i = 31; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(v & 0xff);
        v >>= 8;
    }
}

}  // namespace

Result<SignedDynamicFeeTx> Signer::withSignature(const DynamicFeeTx& tx,
                                                 std::span<const std::uint8_t> signature) const {
    if (tx.chainId != chainId_) return fail("invalid chain id for signer");
    // The size test must come first: it makes index 64 and both subspans below valid.
    if (signature.size() != 65 || signature[64] > 1) return fail("invalid transaction v, r, s values");
    SignedDynamicFeeTx out{tx, {}};
    out.signature.r = fromBigEndian(signature.subspan(0, 32));
    out.signature.s = fromBigEndian(signature.subspan(32, 32));
    out.signature.yParity = signature[64];
    return out;
}

Result<Address> Signer::sender(const SignedDynamicFeeTx& signedTx) const {
    if (signedTx.tx.chainId != chainId_) return fail("invalid chain id for signer");
    if (signedTx.signature.yParity > 1) return fail("invalid transaction v, r, s values");
    crypto::RecoverableSignature sig{};
    toBigEndian32(signedTx.signature.r, sig.data());
    toBigEndian32(signedTx.signature.s, sig.data() + 32);
    sig[64] = signedTx.signature.yParity;
    // The hash is recomputed from the fields, so the recovered address depends on their present
    // values.
    auto pub = crypto::recoverPublicKey(signingHash(signedTx.tx), sig);
    if (!pub) return fail(pub.error());
    return crypto::addressFromPublicKey(*pub);
}

}  // namespace mistrova::ethchain::tx
