// The item operations of the note store. Each checks the password against
// the marker, then opens the store afresh and writes at most one record.
#include "pageservices/dataspace.h"

#include <nlohmann/json.hpp>

#include "common/dataspace_record.h"
#include "common/json_text.h"
#include "common/msg.h"

namespace mistrova {

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The marker is not an item: replacing it would lock the owner out, deleting
// it would make the space look new and let anyone initialise it again.
std::string refuseReservedName() {
    return GetResult(MsgCode::ParameterError, "the name " + std::string(dataspace::kMarkerKey) + " is reserved");
}

// Encrypts the content and writes it under the name, replacing what was there.
std::string sealAndPut(Db& db, const std::string& name, const std::string& content, const std::string& auth) {
    auto sealed = dataspace::sealRecord(bytesOf(content), auth);
    if (!sealed) return GetResult(MsgCode::Failed, sealed.error().message);
    if (auto written = db.put(name, *sealed); !written) {
        return GetResult(MsgCode::DatabaseWriteFailed, written.error().message);
    }
    return GetResult(MsgCode::Success);
}

}  // namespace

std::string DoGetDataSpace(const std::string& auth) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);

    // The store walks in bytewise key order, which the list keeps.
    nlohmann::ordered_json names = nlohmann::ordered_json::object();
    auto walked = db->forEach([&names](const std::string& key, const std::string&) {
        if (!dataspace::isReservedName(key)) names[key] = dataspace::kMask;
        return true;
    });
    if (!walked) return GetResult(MsgCode::Failed, walked.error().message);
    return DataResult(dumpJson(names));
}

std::string DoGetDataItem(const std::string& auth, const std::string& key) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    auto stored = db->get(key);
    if (!stored) return GetResult(MsgCode::Failed, stored.error().message);
    if (!stored->has_value()) return GetResult(MsgCode::Failed, "not found");

    auto plain = dataspace::openRecord(**stored, auth);
    if (!plain) return GetResult(MsgCode::Failed, plain.error().message);
    std::string content(plain->span().begin(), plain->span().end());
    std::string answer = DataResult(content);
    wipe(content);
    return answer;
}

std::string DoSaveDataSpace(const std::string& name, const std::string& content, const std::string& auth) {
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    // The marker exists once the check passed, so the reserved name answers "Already exists" here.
    auto stored = db->get(name);
    if (!stored) return GetResult(MsgCode::Failed, stored.error().message);
    if (stored->has_value() && !(*stored)->empty()) return GetResult(MsgCode::AlreadyExists);
    return sealAndPut(*db, name, content, auth);
}

std::string DoChangeDataSpace(const std::string& name, const std::string& content, const std::string& auth) {
    if (dataspace::isReservedName(name)) return refuseReservedName();
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    return sealAndPut(*db, name, content, auth);
}

std::string DoDeleteDataSpace(const std::string& name, const std::string& auth) {
    if (dataspace::isReservedName(name)) return refuseReservedName();
    if (auto checked = dataspace::checkDataSpaceAuth(auth); !checked) {
        return GetResult(MsgCode::Failed, checked.error().message);
    }
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    // Deleting a name that is not there succeeds.
    if (auto removed = db->remove(name); !removed) return GetResult(MsgCode::Failed, removed.error().message);
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
