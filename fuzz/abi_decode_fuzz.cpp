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
// data (the codec's own promise), what decodes encodes again, and the two
// readings of a built type agree.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abi/codec.h"
#include "abi/contract_abi.h"
#include "abi/type.h"
#include "ethchain/abi/abi_value.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;
using nlohmann::json;

void decodeAs(const std::vector<abi::Type>& types, std::span<const std::uint8_t> data) {
    auto values = abi::decode(types, data);
    if (!values) return;
    for (const abi::Value& value : *values) (void)ethchain::valueToString(value);
    auto again = abi::encode(types, *values);
    FUZZ_CHECK(again.has_value(), "decoded values encode again");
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

// One type in two spellings: the type text ("(uint8,string)[3][]") and the
// ABI parameter ({"type":"tuple[3][]","components":[...]}).
struct BuiltType {
    std::string text;
    json param;
};

// Reads a type from the front of the bytes; a byte that runs out reads as 0.
class TypeBuilder {
public:
    explicit TypeBuilder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    BuiltType build() { return type(0); }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(std::min(pos_, bytes_.size())); }

private:
    static constexpr int kMaxDepth = 6;
    static constexpr int kMaxNodes = 48;  // keeps the texts short of the parser's length limit

    std::uint8_t next() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }

    BuiltType type(int depth) {
        const std::uint8_t op = next();
        const bool leaf = depth >= kMaxDepth || ++nodes_ > kMaxNodes;
        if (leaf || op % 8 < 3) return elementary(op >> 3);
        if (op % 8 == 3) return tuple(1 + (op >> 3) % 3, depth);
        BuiltType inner = type(depth + 1);
        const std::string suffix = op % 8 == 7 ? "[]" : "[" + count() + "]";
        inner.text += suffix;
        inner.param["type"] = inner.param["type"].get<std::string>() + suffix;
        return inner;
    }

    static BuiltType elementary(unsigned pick) {
        static const char* const names[] = {"uint256", "uint8",   "int64",    "address", "bool",   "bytes32",
                                            "bytes1",  "function", "bytes",   "string",  "int256", "uint24",
                                            "uint",    "bytes0",   "uint7",   "fixed"};
        const char* name = names[pick % std::size(names)];
        return {name, json{{"type", name}}};
    }

    BuiltType tuple(unsigned members, int depth) {
        BuiltType out{"(", json{{"type", "tuple"}, {"components", json::array()}}};
        for (unsigned i = 0; i < members; ++i) {
            BuiltType member = type(depth + 1);
            out.text += (i > 0 ? "," : "") + member.text;
            out.param["components"].push_back(std::move(member.param));
        }
        out.text += ")";
        return out;
    }

    // A fixed length: small ones, the lengths at and around the parser's
    // limit, and any 16-bit value (products of those wrap a size_t).
    std::string count() {
        const std::uint8_t c = next();
        static const char* const edges[] = {"65536", "65535", "65537", "32768", "4096",  "1024",
                                            "256",   "0",     "01",    "859",   "15030", "9999999",
                                            "10000000", "4294967296", "18446744073709551616", "3"};
        switch (c >> 6) {
            case 0: return std::to_string(1 + c % 8);
            case 1: return edges[c % std::size(edges)];
            case 2: return "65536";
            default: {
                const unsigned high = next();
                return std::to_string(1 + (high << 8 | next()));
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    int nodes_ = 0;
};

void decodeWithBuiltType(std::span<const std::uint8_t> input) {
    TypeBuilder builder(input);
    const BuiltType built = builder.build();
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
