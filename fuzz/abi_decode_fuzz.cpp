// Return data decoded against ABI types, and shown as page text. Every
// input is read two ways:
//  - "<ABI JSON>" NUL "<return data bytes>": decoded against every function
//    of that ABI;
//  - a type built from the first bytes (see TypeBuilder: elementary types,
//    tuples and arrays nested a few deep, fixed lengths drawn from the input
//    and often large), the rest of the input as the data. The type is read
//    both as a type text and as an ABI entry with components.
// Mutating a few bytes of the second reading reaches types whose sizes are
// extreme ("uint256[65536][65536][65536][65536][]"), which ABI texts
// alone would take the fuzzer a long time to spell.
//
// Properties: nothing throws or crashes; decoded values never outgrow the
// data (the codec's own promise); the two readings of a built type agree;
// and the codec round-trips. Decoding is lenient where the layout allows
// (offsets may point anywhere, trailing bytes are ignored), so the input
// itself is not compared with the encoding; instead, with values = decode(x)
// and canonical = encode(values):
//  - canonical is whole 32-byte words;
//  - decode(canonical) gives values back, element by element;
//  - encode(decode(canonical)) is canonical byte for byte, i.e. input that
//    is already in the encoder's form comes back exactly.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "abi_type_builder.h"
#include "abicodec/codec.h"
#include "abicodec/contract_abi.h"
#include "abicodec/type.h"
#include "ethchain/abi_text.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;
using nlohmann::json;

bool sameValues(std::span<const abi::Value> a, std::span<const abi::Value> b);

// Same alternative and same content; lists compare element by element.
bool sameValue(const abi::Value& a, const abi::Value& b) {
    if (a.data.index() != b.data.index()) return false;
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.data);
            if constexpr (std::is_same_v<T, abi::Value::List>) {
                return sameValues(x, y);
            } else {
                return x == y;
            }
        },
        a.data);
}

bool sameValues(std::span<const abi::Value> a, std::span<const abi::Value> b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameValue);
}

void decodeAs(const std::vector<abi::Type>& types, std::span<const std::uint8_t> data) {
    auto values = abi::decode(types, data);
    if (!values) return;
    for (const abi::Value& value : *values) (void)ethchain::valueToString(value);
    auto canonical = abi::encode(types, *values);
    FUZZ_CHECK(canonical.has_value(), "decoded values encode again");
    // Checked apart from the decoder, which reads a last item whose padding
    // is cut short.
    FUZZ_CHECK(canonical->size() % 32 == 0, "an encoding is whole 32-byte words");
    auto back = abi::decode(types, *canonical);
    FUZZ_CHECK(back.has_value(), "the encoder's bytes decode");
    FUZZ_CHECK(sameValues(*values, *back), "decoding the encoding gives the values back");
    auto again = abi::encode(types, *back);
    FUZZ_CHECK(again.has_value() && *again == *canonical, "canonical bytes encode back exactly");
}

void decodeWithAbi(std::string_view abiText, std::span<const std::uint8_t> bytes) {
    auto contract = abi::parseContractAbi(abiText);
    if (!contract) return;
    for (const abi::Function& function : contract->functions) {
        FUZZ_CHECK(abi::selectorOf(function.signature) == function.selector, "selector of the signature");
        decodeAs(function.outputTypes(), bytes);
        decodeAs(function.inputTypes(), bytes);
        if (auto outputs = function.decodeOutputs(bytes)) {
            for (const abi::Value& value : *outputs) (void)ethchain::valueToString(value);
        }
    }
    if (contract->constructor) decodeAs(contract->constructor->inputTypes(), bytes);
}

void decodeWithBuiltType(std::span<const std::uint8_t> input) {
    fuzz::TypeBuilder builder(input);
    const fuzz::BuiltType built = builder.build();
    const auto data = builder.rest();

    auto fromText = abi::parseTypeName(built.text);
    const json abi = json::array({{{"type", "function"}, {"name", "f"}, {"outputs", json::array({built.param})}}});
    auto contract = abi::parseContractAbi(abi.dump());
    FUZZ_CHECK(fromText.has_value() == contract.has_value(), "a type text and its ABI entry are read alike");
    if (!fromText) return;
    const abi::Function& function = contract->functions.front();
    FUZZ_CHECK(function.outputs.front().type.canonical() == fromText->canonical(), "both readings give one type");
    decodeAs({*fromText}, data);
    if (auto outputs = function.decodeOutputs(data)) {
        for (const abi::Value& value : *outputs) (void)ethchain::valueToString(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [abiText, returned] = fuzz::splitAt(fuzz::asText(data, size), std::string_view("\0", 1));
    decodeWithAbi(abiText, fuzz::bytesOf(returned));
    decodeWithBuiltType({data, size});
    return 0;
}
