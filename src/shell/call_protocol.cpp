#include "shell/call_protocol.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "base/diagnostics.h"
#include "base/guarded_json.h"
#include "base/secure_bytes.h"
#include "base/wipe_on_exit.h"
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

std::string unreadableArguments(const nlohmann::json::exception& e) {
    std::string text = "json: the argument list cannot be read (error " + std::to_string(e.id);
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        text += " at byte " + std::to_string(parse->byte);
    }
    return text + ")";
}

CallAnswer reject(const std::string& text) {
    return CallAnswer{1, dumpJson(nlohmann::json(text)), text};
}

}  // namespace

Result<std::vector<std::string>> decodeCallArguments(std::string_view argsJson,
                                                     std::size_t paramCount) {
    // Arguments carry passwords and private keys: every decoded copy is
    // wiped on every way out; the texts only unless they are handed on.
    nlohmann::json args;
    std::vector<std::string> texts;
    const WipeOnExit argsWiped([&args] { wipeJsonStrings(args); });
    WipeOnExit textsWiped([&texts] {
        for (auto& text : texts) wipe(text);
    });
    // The parsed value is walked recursively (wiped, copied): a text nested
    // a hundred thousand deep would exhaust the stack. An argument list is
    // one level deep.
    if (!jsonNestingWithin(argsJson, kMaxGuardedJsonDepth)) return fail("json: argument list nested too deeply");
    try {
        args = nlohmann::json::parse(argsJson);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error or a number no double holds ([1e999]). The parser's
        // own text quotes what it read last, a password as readily as any
        // other argument, and the page shows the reason: only where.
        return fail(unreadableArguments(e));
    }
    if (!args.is_array()) {
        return fail("json: cannot decode " + jsonTypeName(args) + " as an argument list");
    }
    if (args.size() != paramCount) return fail("function arguments mismatch");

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
    textsWiped.handedOn();
    return texts;
}

CallAnswer runCall(const BoundFunction& function, std::string_view argsJson) {
    auto args = decodeCallArguments(argsJson, function.paramCount);
    if (!args) return reject(args.error().message);
    // Every call ends in an answer: whatever a function throws is reported
    // and the caller keeps serving the calls that follow.
    std::optional<std::string> answer;
    std::optional<std::string> failure;
    try {
        answer = function.call(*args);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    for (std::string& arg : *args) wipe(arg);
    if (failure) {
        const std::string text = std::string(function.name) + " failed: " + *failure;
        diag(text);
        return reject(text);
    }
    if (!answer) return CallAnswer{0, "null", std::nullopt};
    return CallAnswer{0, dumpJson(nlohmann::json(*answer)), std::move(*answer)};
}

CallAnswer runCallByName(std::string_view name, std::string_view argsJson) {
    const BoundFunction* function = findBoundFunction(name);
    if (function == nullptr) return reject("unknown function \"" + std::string(name) + "\"");
    return runCall(*function, argsJson);
}

}  // namespace mistrova
