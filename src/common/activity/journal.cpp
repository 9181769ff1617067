/*
 * Stores activity records as JSON in a database of their own, one key per transaction id, so
 * saving a record again replaces its earlier state. Every read or write opens the store anew and
 * lets it go when the call ends. Reading a single record fails on damaged data, while listing
 * skips the damaged entry. The broadcast mark relies on the record having been saved as unsent
 * beforehand.
 */
#include "common/activity/journal.h"

#include <algorithm>
#include <cctype>

#include "base/diagnostics.h"
#include "common/config.h"
#include "common/json_text.h"
#include "store/db.h"

namespace mistrova::activity {
namespace {

// Every key of the store: the prefix and the transaction's id.
constexpr std::string_view kKeyPrefix = "tx/";

std::string keyOf(const std::string& id) { return std::string(kKeyPrefix) + id; }

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Result<Db> openJournal() {
    auto db = Db::open(journalPath());
    if (!db) return fail(Error::wrap("cannot open the activity journal", db.error()));
    return db;
}

}  // namespace

std::string journalPath() { return G_DataDir + "activity"; }

Status save(const ActivityRecord& record) { return saveAll({record}); }

Status saveAll(const std::vector<ActivityRecord>& records) {
    // An empty list succeeds without opening the store, so callers can pass on a list of changes
    // without testing it.
    if (records.empty()) return {};
    auto db = openJournal();
    if (!db) return fail(db.error());
    Db::Batch batch;
    for (const ActivityRecord& record : records) batch.puts.emplace_back(keyOf(record.id), dumpJson(recordJson(record)));
    return db->write(batch);
}

Result<std::optional<ActivityRecord>> find(const std::string& id) {
    auto db = openJournal();
    if (!db) return fail(db.error());
    auto value = db->get(keyOf(id));
    if (!value) return fail(value.error());
    // No such id is a success with an empty optional; an error means that the store or the record
    // could not be read. Callers must test both layers.
    if (!value->has_value()) return std::optional<ActivityRecord>();
    auto parsed = nlohmann::json::parse(**value, nullptr, false);
    auto record = recordFromJson(parsed);
    if (!record) return fail(Error::wrap("the journal's record of " + id + " is unreadable", record.error()));
    return std::optional<ActivityRecord>(std::move(*record));
}

Result<std::vector<ActivityRecord>> allRecords() {
    auto db = openJournal();
    if (!db) return fail(db.error());
    std::vector<ActivityRecord> out;
    auto walked = db->forEach([&](const std::string& key, const std::string& value) {
        if (!key.starts_with(kKeyPrefix)) return true;
        auto record = recordFromJson(nlohmann::json::parse(value, nullptr, false));
        // A bad record must not hide the rest of the history, so it is reported and the walk goes
        // on.
        if (!record) {
            diag("activity: record " + key + " left out: " + record.error().message);
        } else {
            out.push_back(std::move(*record));
        }
        return true;
    });
    if (!walked) return fail(walked.error());
    return out;
}

bool sameAddress(const std::string& a, const std::string& b) {
    // Base58 has no digit 0, so a Solana address never begins with 0x and is never folded. Testing
    // one side is enough: if only a has the prefix, the lowered texts differ anyway.
    if (a.starts_with("0x") || a.starts_with("0X")) return lowered(a) == lowered(b);
    return a == b;
}

std::vector<ActivityRecord> accountRecords(std::vector<ActivityRecord> all, const std::string& network,
                                           const std::string& address) {
    // Only the sender is matched, so a payment between two of the wallet's accounts is listed
    // under the paying one.
    std::erase_if(all, [&](const ActivityRecord& r) { return r.network != network || !sameAddress(r.from, address); });
    // Newest first; a replacement signed in the same millisecond as another
    // send still sorts by its nonce.
    std::stable_sort(all.begin(), all.end(), [](const ActivityRecord& a, const ActivityRecord& b) {
        if (a.time != b.time) return a.time > b.time;
        // Nonces are decimal texts, so the longer one is the larger: "10" sorts before "9", which
        // a plain text comparison would reverse. Records with equal time and nonce, such as
        // Solana's empty ones, keep their incoming order.
        return a.nonce.size() != b.nonce.size() ? a.nonce.size() > b.nonce.size() : a.nonce > b.nonce;
    });
    return all;
}

Status markBroadcast(const std::string& id, bool taken) {
    auto found = find(id);
    if (!found) return fail(found.error());
    if (!found->has_value()) return fail("the journal has no record of " + id);
    ActivityRecord record = std::move(**found);
    // A record that has already moved on, for instance to confirmed, keeps its state; the call
    // then succeeds without writing.
    if (record.status != kUnsent) return {};
    record.status = taken ? kPending : kDropped;
    return save(record);
}

}  // namespace mistrova::activity
