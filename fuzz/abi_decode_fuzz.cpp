// A contract's ABI text and the data a node returns for a call, decoded
// against every function of that ABI and shown as page text.
// Input: "<ABI JSON>" NUL "<return data bytes>".
//
// Properties: nothing throws or crashes; decoded values never outgrow the
// data (the codec's own promise), and what decodes encodes again.
#include "abi/codec.h"
#include "abi/contract_abi.h"
#include "ethchain/abi/abi_value.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;

void decodeAs(const std::vector<abi::Type>& types, std::span<const std::uint8_t> data) {
    auto values = abi::decode(types, data);
    if (!values) return;
    for (const abi::Value& value : *values) (void)ethchain::valueToString(value);
    auto again = abi::encode(types, *values);
    FUZZ_CHECK(again.has_value(), "decoded values encode again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [abiText, returned] = fuzz::splitAt(fuzz::asText(data, size), std::string_view("\0", 1));
    auto contract = abi::parseContractAbi(abiText);
    if (!contract) return 0;
    const auto bytes = fuzz::bytesOf(returned);
    for (const abi::Function& function : contract->functions) {
        FUZZ_CHECK(abi::selectorOf(function.signature) == function.selector, "selector of the signature");
        decodeAs(function.outputTypes(), bytes);
        decodeAs(function.inputTypes(), bytes);
        if (auto outputs = function.decodeOutputs(bytes)) {
            for (const abi::Value& value : *outputs) (void)ethchain::valueToString(value);
        }
    }
    if (contract->constructor) decodeAs(contract->constructor->inputTypes(), bytes);
    return 0;
}
