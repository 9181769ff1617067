// Whether the space is initialised, and its initialisation.
#include "pageservices/dataspace.h"

#include "common/dataspace_record.h"
#include "common/msg.h"

namespace mistrova {

namespace {

// A view of the constant marker text, not a copy; the cast only gives sealRecord the byte type it
// takes.
std::span<const std::uint8_t> markerBytes() {
    return {reinterpret_cast<const std::uint8_t*>(dataspace::kMarkerText.data()), dataspace::kMarkerText.size()};
}

}  // namespace

std::string DoCheckDataSpace() {
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    auto marker = db->get(std::string(dataspace::kMarkerKey));
    if (!marker) return GetResult(MsgCode::Failed, marker.error().message);
    // Only the marker's presence is tested, nothing is decrypted, so no password is needed. An
    // empty value counts as no marker, the same test DoInitDataSpace uses; the two must agree.
    const bool initialised = marker->has_value() && !(*marker)->empty();
    return GetResult(initialised ? MsgCode::DataSpaceInitialised : MsgCode::DataSpaceNotInitialised);
}

// The operation sets no rule on the password; the page asks for at least 8 characters.
std::string DoInitDataSpace(const std::string& auth) {
    auto db = dataspace::openStore();
    if (!db) return GetResult(MsgCode::Failed, db.error().message);
    auto marker = db->get(std::string(dataspace::kMarkerKey));
    if (!marker) return GetResult(MsgCode::Failed, marker.error().message);
    // Stands before the write so that an existing marker, and the password it was sealed with, is
    // never replaced here.
    if (marker->has_value() && !(*marker)->empty()) return GetResult(MsgCode::DataSpaceInitialised);

    auto sealed = dataspace::sealRecord(markerBytes(), auth);
    if (!sealed) return GetResult(MsgCode::Failed, sealed.error().message);
    // This single write is what makes the space initialised; a failure before it leaves the store
    // as it was.
    if (auto written = db->put(std::string(dataspace::kMarkerKey), *sealed); !written) {
        return GetResult(MsgCode::DatabaseWriteFailed, written.error().message);
    }
    return GetResult(MsgCode::Success);
}

}  // namespace mistrova
