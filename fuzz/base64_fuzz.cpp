// Base64 as a Solana node sends account data and transactions.
//
// Properties: the strict reader accepts only the one canonical spelling of
// each byte string, so a text that decodes encodes back to itself.
#include "fuzz_support.h"
#include "solchain/tx/base64.h"

using namespace mistrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (auto decoded = solchain::tx::base64Decode(text)) {
        FUZZ_CHECK(solchain::tx::base64Encode(*decoded) == text, "decode then encode gives the text");
    }
    auto back = solchain::tx::base64Decode(solchain::tx::base64Encode(std::span(data, size)));
    FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), data),
               "encode then decode gives the bytes");
    return 0;
}
