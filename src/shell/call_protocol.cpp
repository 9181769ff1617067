#include "shell/call_protocol.h"

#include <nlohmann/json.hpp>

#include "base/secure_bytes.h"
#include "common/json_text.h"

namespace mistrova {
namespace {

std::string jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean: return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "number";
        case nlohmann::json::value_t::object: return "object";
        case nlohmann::json::value_t::array: return "array";
        default: return value.type_name();
    }
}

CallAnswer reject(const std::string& text) {
    return CallAnswer{1, dumpJson(nlohmann::json(text)), text};
}

}  // namespace

namespace {

// Arguments carry passwords and private keys: wipe every decoded copy.
struct WipedOnExit {
    nlohmann::json& args;
    ~WipedOnExit() {
        if (!args.is_array()) return;
        for (auto& arg : args) {
            if (arg.is_string()) wipe(arg.get_ref<std::string&>());
        }
    }
};

}  // namespace

Result<std::vector<std::string>> decodeCallArguments(std::string_view argsJson,
                                                     std::size_t paramCount) {
    nlohmann::json args;
    WipedOnExit wiper{args};
    try {
        args = nlohmann::json::parse(argsJson);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(e.what());
    }
    if (!args.is_array()) {
        return fail("json: cannot decode " + jsonTypeName(args) + " as an argument list");
    }
    if (args.size() != paramCount) return fail("function arguments mismatch");

    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const auto& arg : args) {
        if (arg.is_null()) {
            texts.emplace_back();
        } else if (arg.is_string()) {
            texts.push_back(arg.get<std::string>());
        } else {
            return fail("json: cannot decode " + jsonTypeName(arg) + " as a text argument");
        }
    }
    return texts;
}

CallAnswer runCall(const BoundFunction& function, std::string_view argsJson) {
    auto args = decodeCallArguments(argsJson, function.paramCount);
    if (!args) return reject(args.error().message);
    std::optional<std::string> answer = function.call(*args);
    for (std::string& arg : *args) wipe(arg);
    if (!answer) return CallAnswer{0, "null", std::nullopt};
    return CallAnswer{0, dumpJson(nlohmann::json(*answer)), std::move(*answer)};
}

CallAnswer runCallByName(std::string_view name, std::string_view argsJson) {
    const BoundFunction* function = findBoundFunction(name);
    if (function == nullptr) return reject("unknown function \"" + std::string(name) + "\"");
    return runCall(*function, argsJson);
}

}  // namespace mistrova
