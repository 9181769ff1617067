#pragma once
// The activity journal (data/activity): one record per transaction the
// wallet signed, keyed by its id. A record is written and synced before
// the transaction is broadcast, then marked with the node's answer; the
// store holds nothing else. Like every store it is opened for the moment
// of one call (waiting briefly for another window's moment).
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "common/activity/activity_record.h"

namespace mistrova::activity {

// G_DataDir + "activity".
[[nodiscard]] std::string journalPath();

// Writes the record (a new one or a new state of one) and syncs it.
[[nodiscard]] Status save(const ActivityRecord& record);
// Writes every record in one synced batch: all of them or none.
[[nodiscard]] Status saveAll(const std::vector<ActivityRecord>& records);

// The record under id, if there is one.
[[nodiscard]] Result<std::optional<ActivityRecord>> find(const std::string& id);

// Every readable record; one that does not read back (damaged, foreign) is
// left out with a diagnostic line rather than failing the whole list.
[[nodiscard]] Result<std::vector<ActivityRecord>> allRecords();

// The same account: Ethereum-family addresses in any letter case, Solana
// addresses exactly.
[[nodiscard]] bool sameAddress(const std::string& a, const std::string& b);

// The records of the account on the network, newest first.
[[nodiscard]] std::vector<ActivityRecord> accountRecords(std::vector<ActivityRecord> all, const std::string& network,
                                                         const std::string& address);

// Marks the unsent record of id with the node's answer to its broadcast:
// pending when the node took it, dropped when it refused it (nothing is in
// flight, and its nonce is free again).
[[nodiscard]] Status markBroadcast(const std::string& id, bool taken);

}  // namespace mistrova::activity
