/*
 * Turns a typed failure into envelope text, leaving wording and language to GetResult.
 */
#include "common/failure.h"

#include "common/msg.h"

namespace mistrova {

std::string answerOf(const Failure& failure) { return GetResult(failure.code, failure.detail); }

}  // namespace mistrova
