/*
 * Answers the pages' activity and contact requests for the network that G_NetType selects at the
 * time of the call. An address from a page first goes through canonicalAddress for the chain kind,
 * and only the canonical form is used to filter records, name an export file or touch a contact.
 * DoGetActivity asks a node about open records and saves what changed, while DoExportActivity
 * writes the records as the journal holds them. Failures come back as a GetResult code, data
 * through DataResult.
 */
#include "pageservices/activity.h"

#include <nlohmann/json.hpp>

#include "base/diagnostics.h"
#include "chainaccounts/chain_kinds.h"
#include "common/activity/activity_csv.h"
#include "common/activity/contacts.h"
#include "common/activity/journal.h"
#include "common/activity/refresh.h"
#include "common/chain_pin.h"
#include "common/config.h"
#include "common/export_file.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "ethchain/activity_status.h"
#include "solchain/activity_status.h"

namespace mistrova {
namespace {

// A contact's name is shown in lists and menus: one line of readable length.
constexpr std::size_t kMaxContactNameBytes = 200;

bool onSolana() { return G_NetType == kNetSolana; }
// Every network but Solana counts as "eth", so a contact saved on Polygon is also listed on
// Ethereum, while activity records are kept apart by network name.
std::string kindName() { return onSolana() ? "sol" : "eth"; }

// The account's records on the current network, newest first; the address
// read strictly, as one that is paid.
Result<std::vector<activity::ActivityRecord>> recordsOf(const std::string& address) {
    auto all = activity::allRecords();
    if (!all) return fail(all.error());
    return activity::accountRecords(std::move(*all), networkName(G_NetType), address);
}

// The node's word on what is still open; what changed is kept.
void refresh(std::vector<activity::ActivityRecord>& records) {
    auto client = onSolana() ? GetSolConnection() : GetEthConnection();
    if (!client) return;  // no node: the records as they were
    auto lookup = onSolana() ? solchain::statusLookup(client) : ethchain::statusLookup(client);
    const auto changed = activity::refreshOpen(records, lookup);
    // A failed save only reaches the diagnostics; the page still gets its list.
    if (auto saved = activity::saveAll(changed); !saved) diag("activity: cannot save: " + saved.error().message);
}

std::string contactsJson(const std::vector<activity::Contact>& contacts) {
    // Starting from array() makes an empty address book "[]" rather than "null"; the ordered type
    // keeps type, address, name in that order instead of sorting the keys.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const activity::Contact& c : contacts) {
        list.push_back(nlohmann::ordered_json{{"type", c.type}, {"address", c.address}, {"name", c.name}});
    }
    return dumpJson(list);
}

}  // namespace

std::string DoGetActivity(const std::string& address) {
    auto account = activity::canonicalAddress(kindName(), address);
    if (!account) return GetResult(MsgCode::ParameterError, account.error().message);
    auto records = recordsOf(*account);
    if (!records) return GetResult(MsgCode::DatabaseOpenFailed, records.error().message);
    // Runs before the list is built, so the answer carries the statuses just looked up.
    refresh(*records);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const activity::ActivityRecord& r : *records) list.push_back(activity::recordJson(r));
    return DataResult(dumpJson(list));
}

std::string DoExportActivity(const std::string& address) {
    auto account = activity::canonicalAddress(kindName(), address);
    if (!account) return GetResult(MsgCode::ParameterError, account.error().message);
    auto records = recordsOf(*account);
    if (!records) return GetResult(MsgCode::DatabaseOpenFailed, records.error().message);
    // The canonical address is all the name holds of the page's text: it
    // cannot lead the path out of the export folder.
    const std::string name = "activity-" + networkName(G_NetType) + "-" + *account + ".csv";
    // The networks other than Solana share one export folder; the network name in the file name
    // keeps the same address on two of them from colliding.
    const auto kind = onSolana() ? chainaccounts::ChainKind::Sol : chainaccounts::ChainKind::Eth;
    auto written = writeWholeFile(chainaccounts::accountsOf(kind).exportdir(), name, activity::activityCsv(*records));
    if (!written) return GetResult(written.error().code, written.error().detail);
    // The page learns the file name only, not the folder.
    return DataResult(name);
}

std::string DoSaveContact(const std::string& address, const std::string& name) {
    auto canonical = activity::canonicalAddress(kindName(), address);
    if (!canonical) return GetResult(MsgCode::ParameterError, canonical.error().message);
    if (name.empty()) return GetResult(MsgCode::ParameterEmpty, "name");
    // size() counts bytes, not characters: 100 two-byte letters make 200 and pass, 101 make 202
    // and are refused.
    if (name.size() > kMaxContactNameBytes) {
        return GetResult(MsgCode::ParameterError, "the name is longer than " + std::to_string(kMaxContactNameBytes) + " bytes");
    }
    if (auto saved = activity::saveContact({kindName(), *canonical, name}); !saved) {
        return GetResult(MsgCode::DatabaseWriteFailed, saved.error().message);
    }
    return GetResult(MsgCode::Success);
}

std::string DoGetContacts() {
    auto contacts = activity::contactsOf(kindName());
    if (!contacts) return GetResult(MsgCode::DatabaseOpenFailed, contacts.error().message);
    return DataResult(contactsJson(*contacts));
}

std::string DoDeleteContact(const std::string& address) {
    auto canonical = activity::canonicalAddress(kindName(), address);
    if (!canonical) return GetResult(MsgCode::ParameterError, canonical.error().message);
    auto deleted = activity::deleteContact(kindName(), *canonical);
    if (!deleted) return GetResult(MsgCode::DatabaseWriteFailed, deleted.error().message);
    // Two layers: the outer result fails when the store does, the inner value is false when no
    // such contact was there.
    if (!*deleted) return GetResult(MsgCode::ContactNotFound, *canonical);
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
