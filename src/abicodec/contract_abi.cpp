/*
 * Turns ABI JSON text into functions and a constructor, and encodes and decodes their calls
 * through the codec. parseContractAbi walks the entries; parseFunction reads names and parameters,
 * and parseParams and parseParam call each other to descend into tuple components. The signature
 * is built from the canonical parameter types and then hashed into the selector. Unique names are
 * settled last, because overloads are known only when the whole list has been read. The first
 * failure rejects the whole ABI, with context added on the way up.
 */
#include "abicodec/contract_abi.h"

#include <map>

#include "base/guarded_json.h"
#include "crypto/keccak.h"

namespace mistrova::abi {
namespace {

using nlohmann::json;

// A member that must be a text when present; missing gives fallback.
Result<std::string> optionalText(const json& object, const char* key, std::string fallback = "") {
    // An explicit null counts as missing, while a number, list or object under the key is a
    // failure.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) return fail(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

Result<std::vector<Param>> parseParams(const json& entry, const char* key);

Result<Param> parseParam(const json& item) {
    if (!item.is_object()) return fail("parameter is not an object");
    auto typeText = optionalText(item, "type");
    if (!typeText) return fail(typeText.error());
    if (typeText->empty()) return fail("parameter without a type");
    auto name = optionalText(item, "name");
    if (!name) return fail(name.error());
    std::vector<Type> members;
    // The prefix test also catches "tuple[]" and "tuple[2]", whose components describe the
    // element. They are read first because makeType needs the member types; for other types
    // members stays empty.
    if (typeText->starts_with("tuple")) {
        auto components = parseParams(item, "components");
        if (!components) return fail(components.error());
        for (Param& c : *components) members.push_back(std::move(c.type));
    }
    auto type = makeType(*typeText, std::move(members));
    if (!type) return fail(type.error());
    return Param{std::move(*name), std::move(*typeText), std::move(*type)};
}

Result<std::vector<Param>> parseParams(const json& entry, const char* key) {
    std::vector<Param> params;
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return params;
    if (!it->is_array()) return fail(std::string("\"") + key + "\" is not a list");
    for (const json& item : *it) {
        auto param = parseParam(item);
        // Each nesting level wraps the error with its own key, so a bad component inside a tuple
        // input is reported with both "components" and "inputs".
        if (!param) return fail(Error::wrap(key, param.error()));
        params.push_back(std::move(*param));
    }
    return params;
}

// Older ABIs carry "constant" and "payable" instead of "stateMutability".
Result<std::string> stateMutability(const json& entry) {
    if (entry.contains("stateMutability")) return optionalText(entry, "stateMutability");
    auto flag = [&](const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_boolean() && it->get<bool>();
    };
    // When both flags are true, payable wins over constant. A flag that is missing or not a
    // boolean counts as false.
    if (flag("payable")) return std::string("payable");
    if (flag("constant")) return std::string("view");
    return std::string("nonpayable");
}

std::vector<Type> typesOf(const std::vector<Param>& params) {
    std::vector<Type> types;
    types.reserve(params.size());
    for (const Param& p : params) types.push_back(p.type);
    return types;
}

// The name is read first because the later errors are wrapped with it.
Result<Function> parseFunction(const json& entry) {
    Function f;
    auto name = optionalText(entry, "name");
    if (!name) return fail(name.error());
    if (name->empty()) return fail("function without a name");
    f.name = std::move(*name);
    auto inputs = parseParams(entry, "inputs");
    if (!inputs) return fail(Error::wrap(f.name, inputs.error()));
    auto outputs = parseParams(entry, "outputs");
    if (!outputs) return fail(Error::wrap(f.name, outputs.error()));
    auto mutability = stateMutability(entry);
    if (!mutability) return fail(Error::wrap(f.name, mutability.error()));
    f.inputs = std::move(*inputs);
    f.outputs = std::move(*outputs);
    f.stateMutability = std::move(*mutability);
    f.signature = f.name + "(";
    for (std::size_t i = 0; i < f.inputs.size(); ++i) {
        if (i > 0) f.signature += ",";
        // The canonical text is used rather than typeText, since the selector hashes this string
        // and a different spelling would give a different selector. Inputs of address and uint256
        // to transfer give "transfer(address,uint256)"; no inputs give "transfer()".
        f.signature += f.inputs[i].type.canonical();
    }
    f.signature += ")";
    f.selector = selectorOf(f.signature);
    // Provisional: parseContractAbi replaces it with the signature when the name is overloaded.
    f.uniqueName = f.name;
    return f;
}

}  // namespace

Selector selectorOf(std::string_view signature) {
    const crypto::Hash32 hash = crypto::keccak256(signature);
    return {hash[0], hash[1], hash[2], hash[3]};
}

std::vector<Type> Function::inputTypes() const { return typesOf(inputs); }
std::vector<Type> Function::outputTypes() const { return typesOf(outputs); }
std::vector<Type> Constructor::inputTypes() const { return typesOf(inputs); }

Result<Bytes> Function::encodeCall(std::span<const Value> args) const {
    auto encoded = encode(inputTypes(), args);
    if (!encoded) return encoded;
    // The selector goes in after encoding, so offsets inside the arguments still count from the
    // first argument byte and not from the selector.
    encoded->insert(encoded->begin(), selector.begin(), selector.end());
    return encoded;
}

Result<std::vector<Value>> Function::decodeOutputs(std::span<const std::uint8_t> data) const {
    return decode(outputTypes(), data);
}

Result<Bytes> Constructor::encodeArguments(std::span<const Value> args) const { return encode(inputTypes(), args); }

// Returns the first match in ABI order, or nullptr. The pointer refers into functions, so it lasts
// only as long as that vector is neither changed nor destroyed.
const Function* ContractAbi::findBySelector(const Selector& selector) const {
    for (const Function& f : functions) {
        if (f.selector == selector) return &f;
    }
    return nullptr;
}

// Compares the plain name, not uniqueName, so all overloads are found. The pointers have the same
// lifetime as the one from findBySelector.
std::vector<const Function*> ContractAbi::byName(std::string_view name) const {
    std::vector<const Function*> found;
    for (const Function& f : functions) {
        if (f.name == name) found.push_back(&f);
    }
    return found;
}

Result<ContractAbi> parseContractAbi(std::string_view text) {
    auto parsed = parseGuardedJson(text);
    if (!parsed) return fail(Error::wrap("invalid ABI", parsed.error()));
    if (!parsed->is_array()) return fail("invalid ABI: not a JSON list");
    ContractAbi abi;
    for (const json& entry : *parsed) {
        if (!entry.is_object()) return fail("invalid ABI: an entry is not an object");
        // An entry without a type is read as a function.
        auto kind = optionalText(entry, "type", "function");
        if (!kind) return fail(Error::wrap("invalid ABI", kind.error()));
        if (*kind == "function") {
            auto function = parseFunction(entry);
            if (!function) return fail(Error::wrap("invalid ABI", function.error()));
            abi.functions.push_back(std::move(*function));
        } else if (*kind == "constructor") {
            if (abi.constructor) return fail("invalid ABI: more than one constructor");
            auto inputs = parseParams(entry, "inputs");
            if (!inputs) return fail(Error::wrap("invalid ABI: constructor", inputs.error()));
            auto mutability = stateMutability(entry);
            if (!mutability) return fail(Error::wrap("invalid ABI: constructor", mutability.error()));
            abi.constructor = Constructor{std::move(*inputs), std::move(*mutability)};
        } else if (*kind != "event" && *kind != "error" && *kind != "fallback" && *kind != "receive") {
            // The unknown type is cut to 64 bytes so that a huge text in the ABI does not end up
            // whole in the error.
            return fail("invalid ABI: unknown entry type \"" + kind->substr(0, 64) + "\"");
        }
    }
    // Overloads are told apart by their signatures.
    std::map<std::string, int> counts;
    // Counting takes its own pass so that the first overload is renamed too: with f(address) and
    // f(uint256), both get their signature as uniqueName.
    for (const Function& f : abi.functions) ++counts[f.name];
    for (Function& f : abi.functions) {
        if (counts[f.name] > 1) f.uniqueName = f.signature;
    }
    return abi;
}

}  // namespace mistrova::abi
