/*
 * Brings stored statuses up to date through a lookup that the caller supplies, changing the
 * records in place. Changes are gathered as positions in the list, so the list must keep its size
 * and order throughout. Nothing is saved here: the caller gets copies of the changed records.
 */
#include "common/activity/refresh.h"

#include <map>
#include <set>

namespace mistrova::activity {
namespace {

bool mined(const ActivityRecord& r) { return r.status == kConfirmed || r.status == kFailed; }

// A mined replacement settles the transaction it replaced: that one can
// never be mined now (the nonce is used), whatever the node says of it.
void markReplaced(std::vector<ActivityRecord>& records, std::set<std::size_t>& changed) {
    std::map<std::string, std::size_t> byId;
    for (std::size_t i = 0; i < records.size(); ++i) byId.emplace(records[i].id, i);
    for (const ActivityRecord& r : records) {
        if (!mined(r) || r.replaces.empty()) continue;
        auto old = byId.find(r.replaces);
        if (old == byId.end()) continue;
        ActivityRecord& replaced = records[old->second];
        // A transaction already known as mined keeps that result, and one already marked is not
        // reported as changed again.
        if (mined(replaced) || replaced.status == kReplaced) continue;
        replaced.status = kReplaced;
        changed.insert(old->second);
    }
}

}  // namespace

std::vector<ActivityRecord> refreshOpen(std::vector<ActivityRecord>& records, const StatusLookup& lookup) {
    std::set<std::size_t> changed;
    // Settling from stored results first closes replaced records before they use up a lookup.
    markReplaced(records, changed);
    std::size_t lookups = 0;
    for (std::size_t i = 0; i < records.size() && lookups < kMaxLookups; ++i) {
        ActivityRecord& r = records[i];
        if (!r.open()) continue;
        // Counted before the answer, so a silent node uses up the limit too: of 25 open records,
        // the first 20 are asked about.
        ++lookups;
        auto status = lookup(r);
        if (!status || *status == r.status) continue;
        r.status = *status;
        changed.insert(i);
        // The replaced record is usually older and so further down the list; marking it now spares
        // its lookup.
        if (mined(r) && !r.replaces.empty()) markReplaced(records, changed);
    }
    std::vector<ActivityRecord> out;
    // Copying last gives each changed record once, in list order, with its final status.
    for (std::size_t i : changed) out.push_back(records[i]);
    return out;
}

}  // namespace mistrova::activity
