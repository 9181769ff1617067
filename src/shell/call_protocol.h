#pragma once
// How a page call becomes a native call and how its answer returns, free of
// any window toolkit so the window and the bridge host share it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "shell/bound_functions.h"

namespace mistrova {

struct CallAnswer {
    int status = 0;  // 0: the promise resolves; non-zero: it is rejected
    // The JSON text handed back: the answer as a JSON string, "null" for a
    // function without an answer, or the rejection text as a JSON string.
    std::string json;
    // The answer text itself (or the rejection text); nullopt for null.
    std::optional<std::string> text;
};

// Decodes a JSON array of exactly paramCount strings or nulls (null -> "").
[[nodiscard]] Result<std::vector<std::string>> decodeCallArguments(std::string_view argsJson,
                                                                   std::size_t paramCount);

// Runs one call: decode, check, call the function, encode the answer.
[[nodiscard]] CallAnswer runCall(const BoundFunction& function, std::string_view argsJson);

// As runCall, by script name; an unknown name is a rejection.
[[nodiscard]] CallAnswer runCallByName(std::string_view name, std::string_view argsJson);

}  // namespace mistrova
