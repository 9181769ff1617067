/*
 * Gathers the addresses the wallet already has to do with and judges a payment's recipient against
 * them. The lists are collected once, each check then runs over them in memory, and its result is
 * turned into warning codes and texts. Comparison uses a normalized form of the address, while a
 * warning shows the known address as it was stored.
 */
#include "common/activity/known_addresses.h"

#include <cctype>

#include "base/diagnostics.h"
#include "common/activity/contacts.h"
#include "common/activity/journal.h"
#include "common/msg.h"

namespace mistrova::activity {
namespace {

// The characters the eye compares: no "0x", one letter case.
std::string body(const std::string& address) {
    const bool hex = address.starts_with("0x") || address.starts_with("0X");
    std::string out = hex ? address.substr(2) : address;
    if (hex) {
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool looksAlike(const std::string& a, const std::string& b) {
    // At least eight characters keep the first four and last four from overlapping. Equal texts
    // are the address itself, not a lookalike: abcd11wxyz resembles abcd22wxyz but not itself.
    if (a.size() < 8 || b.size() < 8 || a == b) return false;
    return a.compare(0, 4, b, 0, 4) == 0 && a.compare(a.size() - 4, 4, b, b.size() - 4, 4) == 0;
}

}  // namespace

KnownAddresses knownAddresses(const std::string& type, const std::string& network, std::vector<std::string> own) {
    KnownAddresses known;
    known.own = std::move(own);
    if (auto contacts = contactsOf(type)) {
        for (const Contact& contact : *contacts) known.contacts.push_back(contact.address);
    } else {
        // A failed read is only logged, so the check still runs with the lists that could be read.
        diag("contacts unreadable: " + contacts.error().message);
    }
    if (auto records = allRecords()) {
        for (const ActivityRecord& record : *records) {
            // Only a payment that reached the node counts as paid.
            if (record.network != network || record.status == kUnsent || record.status == kDropped) continue;
            // Contracts that were called or deployed are not payees and do not make an address
            // known.
            if (record.kind != "transfer" && record.kind != "token") continue;
            if (!record.to.empty()) known.pastRecipients.push_back(record.to);
        }
    } else {
        diag("activity unreadable: " + records.error().message);
    }
    return known;
}

RecipientCheck checkRecipient(const KnownAddresses& known, const std::string& recipient) {
    RecipientCheck check;
    const std::string mine = body(recipient);
    // The order decides which lookalike is reported: own accounts come first, then contacts, then
    // past recipients, and the first match is kept.
    for (const auto* list : {&known.own, &known.contacts, &known.pastRecipients}) {
        for (const std::string& address : *list) {
            const std::string theirs = body(address);
            // The loop goes on after a match, so both results can be set; recipientWarnings then
            // lets known win.
            if (theirs == mine) check.known = true;
            if (!check.resembles && looksAlike(mine, theirs)) check.resembles = address;
        }
    }
    return check;
}

std::vector<RecipientWarning> recipientWarnings(const RecipientCheck& check) {
    std::vector<RecipientWarning> out;
    if (check.known) return out;
    out.push_back({"new-recipient", MsgCode::WarnNewRecipient, {}});
    if (check.resembles) out.push_back({"lookalike", MsgCode::WarnLookalike, *check.resembles});
    return out;
}

std::string warningText(MsgCode text, const std::string& detail) {
    const std::string words = GetMsgByCode(text);
    // A warning without detail gets no trailing space.
    return detail.empty() ? words : words + " " + detail;
}

}  // namespace mistrova::activity
