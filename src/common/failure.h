#pragma once
// A refusal of a chain operation: the catalogue code it is answered with and
// the detail that follows the code's text. The layers below fail with an
// Error (text only); the operation that knows what went wrong chooses the
// code. A failure becomes envelope text only where the operation answers its
// bound function (answerOf).
#include <expected>
#include <string>
#include <utility>

#include "common/msg_code.h"

namespace mistrova {

struct Failure {
    MsgCode code = MsgCode::Failed;
    std::string detail;  // empty: the code's text alone

    bool operator==(const Failure&) const = default;
};

template <typename T>
using Outcome = std::expected<T, Failure>;

[[nodiscard]] inline std::unexpected<Failure> refuse(MsgCode code, std::string detail = "") {
    return std::unexpected(Failure{code, std::move(detail)});
}

// The envelope of the failure, as GetResult makes it.
[[nodiscard]] std::string answerOf(const Failure& failure);

}  // namespace mistrova
