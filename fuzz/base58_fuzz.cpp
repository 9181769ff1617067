// Base58 text (Solana addresses, keys, signatures) and the strict readers
// of public keys, block hashes and signatures built on it.
//
// Properties: a text that decodes encodes back to itself (the alphabet has
// one spelling per value), and bytes encode to a text that decodes to them.
#include "crypto/base58.h"
#include "fuzz_support.h"
#include "solchain/tx/pubkey.h"

using namespace mistrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (auto decoded = crypto::base58Decode(text)) {
        FUZZ_CHECK(crypto::base58Encode(*decoded) == text, "decode then encode gives the text");
    }
    const std::string encoded = crypto::base58Encode(std::span(data, size));
    auto back = crypto::base58Decode(encoded);
    if (size > 0) {
        FUZZ_CHECK(back && std::equal(back->begin(), back->end(), data, data + size) && back->size() == size,
                   "encode then decode gives the bytes");
    }
    if (auto key = solchain::tx::parsePublicKey(text)) {
        FUZZ_CHECK(solchain::tx::toBase58(*key) == text, "a public key shows as its text");
    }
    (void)solchain::tx::parseHash(text);
    if (auto signature = solchain::tx::parseSignature(text)) {
        FUZZ_CHECK(solchain::tx::toBase58(*signature) == text, "a signature shows as its text");
    }
    return 0;
}
