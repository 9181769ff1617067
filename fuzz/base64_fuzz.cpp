// Base64 as a Solana node sends account data and transactions.
//
// Properties: the strict reader accepts only the one canonical spelling of
// each byte string, so a text that decodes encodes back to itself.
#include "crypto/base64.h"
#include "fuzz_support.h"

using namespace mistrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (auto decoded = crypto::base64Decode(text)) {
        FUZZ_CHECK(crypto::base64Encode(*decoded) == text, "decode then encode gives the text");
    }
    auto back = crypto::base64Decode(crypto::base64Encode(std::span(data, size)));
    FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), data),
               "encode then decode gives the bytes");
    return 0;
}
