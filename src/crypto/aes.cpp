#include "crypto/aes.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace mistrova::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Status checkKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    if (key.size() != 16) return fail("aes: invalid key size " + std::to_string(key.size()));
    if (iv.size() != 16) return fail("aes: IV length must equal block size");
    return {};
}

Result<SecureBytes> run(const EVP_CIPHER* cipher, bool encrypt, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> input, std::span<const std::uint8_t> iv) {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return fail("aes: cannot set up the cipher");
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    SecureBytes out(input.size() + 16);
    int written = 0;
    int tail = 0;
    if (!input.empty() &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return fail("aes: cipher failed");
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return fail("aes: cipher failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

Result<SecureBytes> aes128CtrXor(std::span<const std::uint8_t> key, std::span<const std::uint8_t> input,
                                 std::span<const std::uint8_t> iv) {
    if (auto ok = checkKeyAndIv(key, iv); !ok) return fail(ok.error());
    return run(EVP_aes_128_ctr(), true, key, input, iv);
}

Result<SecureBytes> aes128CbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipherText,
                                     std::span<const std::uint8_t> iv) {
    if (auto ok = checkKeyAndIv(key, iv); !ok) return fail(ok.error());
    if (cipherText.size() % 16 != 0) return fail("aes: cipher text is not a whole number of blocks");
    return run(EVP_aes_128_cbc(), false, key, cipherText, iv);
}

}  // namespace mistrova::crypto
