// The item operations of the note store. Each checks the password against
// the marker, then opens the store afresh and writes at most one record.
#include "common/dataspace.h"

#include <nlohmann/json.hpp>

#include "common/dataspace_record.h"
#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova {

namespace {

constexpr std::uint64_t kOk = 0;
constexpr std::uint64_t kFailed = 1;
constexpr std::uint64_t kWriteFailed = 5;
constexpr std::uint64_t kParameterError = 19;
constexpr std::uint64_t kAlreadyExists = 36;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The marker is not an item: replacing it would lock the owner out, deleting
// it would make the space look new and let anyone initialise it again.
std::string refuseReservedName() {
    return GetResult(kParameterError, "the name " + std::string(dataspace::kMarkerKey) + " is reserved");
}

// Encrypts the content and writes it under the name, replacing what was there.
std::string sealAndPut(Db& db, const std::string& name, const std::string& content, const std::string& auth) {
    auto sealed = dataspace::sealRecord(bytesOf(content), auth);
    if (!sealed) return GetResult(kFailed, sealed.error().message);
    if (auto written = db.put(name, *sealed); !written) return GetResult(kWriteFailed, written.error().message);
    return GetResult(kOk);
}

}  // namespace

std::string DoGetDataSpace(const std::string& auth) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);

    // The store walks in bytewise key order, which the list keeps.
    nlohmann::ordered_json names = nlohmann::ordered_json::object();
    auto walked = db->forEach([&names](const std::string& key, const std::string&) {
        if (!dataspace::isReservedName(key)) names[key] = dataspace::kMask;
        return true;
    });
    if (!walked) return GetResult(kFailed, walked.error().message);
    return DataResult(dumpJson(names));
}

std::string DoGetDataItem(const std::string& auth, const std::string& key) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    auto stored = db->get(key);
    if (!stored) return GetResult(kFailed, stored.error().message);
    if (!stored->has_value()) return GetResult(kFailed, "not found");

    auto plain = dataspace::openRecord(**stored, auth);
    if (!plain) return GetResult(kFailed, plain.error().message);
    std::string content(plain->span().begin(), plain->span().end());
    std::string answer = DataResult(content);
    wipe(content);
    return answer;
}

std::string DoSaveDataSpace(const std::string& name, const std::string& content, const std::string& auth) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    // The marker exists once the check passed, so the reserved name answers "Already exists" here.
    auto stored = db->get(name);
    if (!stored) return GetResult(kFailed, stored.error().message);
    if (stored->has_value() && !(*stored)->empty()) return GetResult(kAlreadyExists);
    return sealAndPut(*db, name, content, auth);
}

std::string DoChangeDataSpace(const std::string& name, const std::string& content, const std::string& auth) {
    if (dataspace::isReservedName(name)) return refuseReservedName();
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    return sealAndPut(*db, name, content, auth);
}

std::string DoDeleteDataSpace(const std::string& name, const std::string& auth) {
    if (dataspace::isReservedName(name)) return refuseReservedName();
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(kFailed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    // Deleting a name that is not there succeeds.
    if (auto removed = db->remove(name); !removed) return GetResult(kFailed, removed.error().message);
    return GetResult(kOk);
}

}  // namespace mistrova
