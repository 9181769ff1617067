// Ethereum-family address text, as pasted into a payment or a contract
// call. Input: the text.
//
// Properties: the strict reader accepts an address only in a form that
// names it unambiguously, its checksummed form reads back as the same
// address, and lenient reading never fails.
#include "accounts/eth/address.h"
#include "crypto/eip55.h"
#include "fuzz_support.h"

using namespace mistrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    (void)accounts::eth::parseAddressLenient(text);
    auto strict = accounts::eth::parseAddressStrict(text);
    if (!strict) return 0;
    FUZZ_CHECK(accounts::eth::parseAddressLenient(text) == *strict, "lenient and strict reading agree");
    const std::string shown = crypto::checksumAddress(*strict);
    auto again = accounts::eth::parseAddressStrict(shown);
    FUZZ_CHECK(again && *again == *strict, "the checksummed form reads back");
    return 0;
}
