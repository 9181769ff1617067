// Page text read as an ABI value of a given type (contract arguments typed
// by a person), and shown again. Input: "<type text>\n<value text>".
//
// Properties: nothing throws or crashes; a value read from text encodes,
// and the text shown for it reads back as the same encoding.
#include <nlohmann/json.hpp>

#include "abicodec/codec.h"
#include "abicodec/type.h"
#include "ethchain/abi_text.h"
#include "fuzz_support.h"

namespace {

using namespace mistrova;

// Page text comes from a script engine and is always valid UTF-8; other
// bytes are read without a crash but need not show as themselves.
bool validUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [typeText, valueText] = fuzz::splitAt(fuzz::asText(data, size), "\n");
    auto type = abi::parseTypeName(typeText);
    if (!type) return 0;
    (void)type->canonical();
    const std::string text(valueText);
    (void)ethchain::stringToValue(*type, text, ethchain::AddressReading::Strict);
    auto value = ethchain::stringToValue(*type, text, ethchain::AddressReading::Lenient);
    if (!value || !validUtf8(text)) return 0;
    const std::vector<abi::Type> types{*type};
    auto encoded = abi::encode(types, std::span(&*value, 1));
    FUZZ_CHECK(encoded.has_value(), "a value read from text encodes");
    const std::string shown = ethchain::valueToString(*value);
    auto reread = ethchain::stringToValue(*type, shown, ethchain::AddressReading::Strict);
    FUZZ_CHECK(reread.has_value(), "the text shown for a value reads back");
    auto reencoded = abi::encode(types, std::span(&*reread, 1));
    FUZZ_CHECK(reencoded && *reencoded == *encoded, "the shown text stands for the same value");
    return 0;
}
