// SPL token records as a Solana node returns them (mint and token account
// data, classic and Token-2022 with extensions) and token amounts as a page
// writes them. Input: the account data; also read as the amount text.
//
// Properties: one piece of data is never both a mint and a token account;
// an accepted amount is the same number written without leading zeros.
#include "fuzz_support.h"
#include "solchain/spl/token_amount.h"
#include "solchain/spl/token_layouts.h"

using namespace mistrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto mint = solchain::spl::decodeMint(bytes);
    auto account = solchain::spl::decodeTokenAccount(bytes);
    FUZZ_CHECK(!(mint && account), "data is a mint or a token account, never both");

    const std::string_view text = fuzz::asText(data, size);
    if (auto amount = solchain::spl::parseTokenAmount(text)) {
        const std::size_t first = text.find_first_not_of('0');
        const std::string_view digits = first == std::string_view::npos ? "0" : text.substr(first);
        FUZZ_CHECK(std::to_string(*amount) == digits, "an amount is the number written");
    }
    return 0;
}
