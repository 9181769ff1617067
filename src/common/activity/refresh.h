#pragma once
// Bringing an account's records up to date with the node: each record still
// unsent or pending is looked up by its id, newest first and at most
// kMaxLookups per listing (a long history must not make the page wait on
// one slow node answer after another); a replacement that was mined marks
// the transaction it replaced.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/activity/activity_record.h"

namespace mistrova::activity {

inline constexpr std::size_t kMaxLookups = 20;

// The node's status of the record's transaction (kPending, kConfirmed,
// kFailed, kDropped), or none when the node cannot say now.
using StatusLookup = std::function<std::optional<std::string>(const ActivityRecord&)>;

// Updates records (one account's, newest first) in place and answers the
// ones that changed, to be saved.
[[nodiscard]] std::vector<ActivityRecord> refreshOpen(std::vector<ActivityRecord>& records, const StatusLookup& lookup);

}  // namespace mistrova::activity
