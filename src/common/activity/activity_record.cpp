/*
 * Converts activity records to JSON for storage and back, and supplies the clock for their
 * timestamps. Writing turns an empty optional text into null, and reading turns null or an absent
 * member back into an empty text, so the two directions agree. Reading stops at the first text
 * member of a wrong type, then checks the few members a record cannot do without.
 */
#include "common/activity/activity_record.h"

#include <array>
#include <chrono>
#include <string_view>

namespace mistrova::activity {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json textOrNull(const std::string& text) { return text.empty() ? ordered_json() : ordered_json(text); }

// A member that must be a text, or null for an empty one.
Status readText(const json& value, const char* name, std::string& out) {
    auto found = value.find(name);
    if (found == value.end() || found->is_null()) {
        // Clearing matters for the status: a fresh record starts as unsent, and a missing status
        // must not pass for that default. Emptied here, it is refused by knownStatus.
        out.clear();
        return {};
    }
    if (!found->is_string()) return fail(std::string("member \"") + name + "\" is not a text");
    out = found->get<std::string>();
    return {};
}

bool knownStatus(std::string_view status) {
    constexpr std::array known = {kUnsent, kPending, kConfirmed, kFailed, kDropped, kReplaced};
    for (std::string_view one : known) {
        if (one == status) return true;
    }
    return false;
}

}  // namespace

ordered_json recordJson(const ActivityRecord& r) {
    ordered_json out;
    out["id"] = r.id;
    out["kind"] = r.kind;
    out["network"] = r.network;
    out["chainId"] = textOrNull(r.chainId);
    out["from"] = r.from;
    out["to"] = textOrNull(r.to);
    out["value"] = textOrNull(r.value);
    out["token"] = textOrNull(r.token);
    out["amount"] = textOrNull(r.amount);
    out["nonce"] = textOrNull(r.nonce);
    out["maxFeePerGas"] = textOrNull(r.maxFeePerGas);
    out["maxPriorityFeePerGas"] = textOrNull(r.maxPriorityFeePerGas);
    out["gas"] = textOrNull(r.gas);
    out["data"] = textOrNull(r.data);
    out["time"] = r.time;
    out["status"] = r.status;
    out["replaces"] = textOrNull(r.replaces);
    return out;
}

Result<ActivityRecord> recordFromJson(const json& value) {
    // Text that failed to parse without exceptions arrives as a discarded value, which is no
    // object, so callers need no check of their own.
    if (!value.is_object()) return fail("the record is not an object");
    ActivityRecord r;
    // Pairs each JSON name with the field it fills. A new text field needs a row here and a line
    // in recordJson, or it is lost in storage.
    const std::pair<const char*, std::string*> texts[] = {
        {"id", &r.id},
        {"kind", &r.kind},
        {"network", &r.network},
        {"chainId", &r.chainId},
        {"from", &r.from},
        {"to", &r.to},
        {"value", &r.value},
        {"token", &r.token},
        {"amount", &r.amount},
        {"nonce", &r.nonce},
        {"maxFeePerGas", &r.maxFeePerGas},
        {"maxPriorityFeePerGas", &r.maxPriorityFeePerGas},
        {"gas", &r.gas},
        {"data", &r.data},
        {"status", &r.status},
        {"replaces", &r.replaces},
    };
    for (const auto& [name, out] : texts) {
        if (auto read = readText(value, name, *out); !read) return fail(read.error());
    }
    // readText accepts absent members, so the two that must hold something are checked here.
    if (r.id.empty() || r.from.empty()) return fail("the record has no id or no sender");
    if (!knownStatus(r.status)) return fail("unknown status \"" + r.status + "\"");
    auto time = value.find("time");
    // A fraction such as 1.5 or a quoted number is refused, not converted.
    if (time == value.end() || !time->is_number_integer()) return fail("member \"time\" is not an integer");
    r.time = time->get<std::int64_t>();
    return r;
}

std::int64_t nowMillis() {
    using namespace std::chrono;
    // This is wall-clock time: two calls can give the same value, and a later call a smaller one
    // if the system clock is set back.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace mistrova::activity
