/*
 * Checks a previewed send's argument text and hands it back as plain strings. The function name is
 * looked up first, so an unlisted name is refused before anything is parsed. After that the text
 * must be a list, have the exact length and hold only texts or nulls.
 */
#include "common/preview_arguments.h"

#include <optional>

#include "base/guarded_json.h"
#include "base/wipe_on_exit.h"
#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova {

namespace {

// How many arguments each sending function takes without its password.
std::optional<std::size_t> previewArity(const std::string& name) {
    if (name == "doTransfer") return 3;
    if (name == "doInvokeContract") return 5;
    if (name == "doDeployContract") return 4;
    if (name == "doReplaceTx") return 2;  // the journal's id, "speedup" or "cancel"
    return std::nullopt;
}

}  // namespace

std::expected<std::vector<std::string>, std::string> previewArguments(const std::string& name,
                                                                      const std::string& args) {
    const auto count = previewArity(name);
    if (!count) return std::unexpected(GetResult(MsgCode::ParameterError, "no preview of \"" + name + "\""));
    auto parsed = parseGuardedJson(args, 1);
    // Set up before the first check of the parse result, so a refused list is wiped as well as an
    // accepted one.
    const WipeOnExit wiped([&parsed] {
        if (parsed) wipeJsonStrings(*parsed);
    });
    if (!parsed || !parsed->is_array()) {
        return std::unexpected(GetResult(MsgCode::ParameterError, "the arguments are not a JSON list"));
    }
    // For "doTransfer" a list of 4, such as one with a password added, is refused.
    if (parsed->size() != *count) return std::unexpected(GetResult(MsgCode::ParameterError, "function arguments mismatch"));
    std::vector<std::string> texts;
    for (const auto& arg : *parsed) {
        if (!arg.is_null() && !arg.is_string()) {
            return std::unexpected(GetResult(MsgCode::ParameterError, "an argument is not a text"));
        }
        texts.push_back(arg.is_null() ? std::string() : arg.get<std::string>());
    }
    return texts;
}

}  // namespace mistrova
