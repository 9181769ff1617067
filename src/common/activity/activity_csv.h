#pragma once
// The activity of an account as CSV (RFC 4180): a header row, then one row
// per record, CRLF line ends, a field quoted when it holds a comma, a quote
// or a line break (its quotes doubled).
#include <string>
#include <vector>

#include "common/activity/activity_record.h"

namespace mistrova::activity {

[[nodiscard]] std::string activityCsv(const std::vector<ActivityRecord>& records);

}  // namespace mistrova::activity
