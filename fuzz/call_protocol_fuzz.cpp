// The call bridge: a page's request text, its argument array, and the
// answer a call sends back. Input: the request or argument text.
//
// Properties: decoding never throws; a decoded argument list has exactly
// the count asked for; every answer is JSON that parses again.
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "shell/bound_functions.h"
#include "shell/bridge_wire.h"
#include "shell/call_protocol.h"

namespace {

using namespace mistrova;

const std::string kToken = "0123456789abcdef0123456789abcdef";

// Stand-ins for bound functions: one echoes its arguments back (text from
// the page, possibly not UTF-8, travels into the answer), one throws.
const BoundFunction kEcho{"fuzzEcho", 2, [](const std::vector<std::string>& args) -> std::optional<std::string> {
                              if (args[0].empty()) return std::nullopt;
                              return args[0] + args[1];
                          }};
const BoundFunction kThrows{"fuzzThrows", 1, [](const std::vector<std::string>& args) -> std::optional<std::string> {
                                throw std::runtime_error(args[0]);
                            }};

void checkAnswer(const CallAnswer& answer) {
    const auto parsed = nlohmann::json::parse(answer.json, nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded(), "an answer is JSON");
    FUZZ_CHECK(parsed.is_string() || parsed.is_null(), "an answer is a string or null");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    for (std::size_t count : {0, 1, 2, 5}) {
        auto args = decodeCallArguments(text, count);
        if (args) FUZZ_CHECK(args->size() == count, "argument count");
    }
    checkAnswer(runCall(kEcho, text));
    checkAnswer(runCall(kThrows, text));
    checkAnswer(runCallByName("noSuchFunction", text));

    // The same text as a whole page request, then its argument text as a call.
    if (auto call = parsePageRequest(text, kToken)) {
        checkAnswer(runCall(kEcho, call->args));
        const std::string script = settleScript(call->id, runCall(kEcho, call->args), kToken);
        FUZZ_CHECK(script.find('\n') == std::string::npos, "a settle script is one line");
    }
    return 0;
}
