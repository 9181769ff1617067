// Whether the space is initialised, and its initialisation.
#include "common/dataspace.h"
#include "common/dataspace_record.h"
#include "common/msg.h"

namespace mistrova {

namespace {

constexpr std::uint64_t kOk = 0;
constexpr std::uint64_t kFailed = 1;
constexpr std::uint64_t kWriteFailed = 5;
constexpr std::uint64_t kInitialised = 37;
constexpr std::uint64_t kNotInitialised = 38;

// A view onto the constant's static storage, so it stays valid after the return.
std::span<const std::uint8_t> markerBytes() {
    return {reinterpret_cast<const std::uint8_t*>(dataspace::kMarkerText.data()), dataspace::kMarkerText.size()};
}

}  // namespace

std::string DoCheckDataSpace() {
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    auto marker = db->get(std::string(dataspace::kMarkerKey));
    if (!marker) return GetResult(kFailed, marker.error().message);
    // An empty marker counts as absent, the same test checkDataSpaceAuth makes.
    const bool initialised = marker->has_value() && !(*marker)->empty();
    // Neither outcome is 0: callers get 37 or 38 and have to compare codes.
    return GetResult(initialised ? kInitialised : kNotInitialised);
}

// The operation sets no rule on the password; the page asks for at least 8 characters.
std::string DoInitDataSpace(const std::string& auth) {
    auto db = dataspace::openStore();
    if (!db) return GetResult(kFailed, db.error().message);
    auto marker = db->get(std::string(dataspace::kMarkerKey));
    if (!marker) return GetResult(kFailed, marker.error().message);
    // Sealing a second marker would make checks accept the new password while the records already
    // stored still need the old one, so an existing marker ends the call.
    if (marker->has_value() && !(*marker)->empty()) return GetResult(kInitialised);

    auto sealed = dataspace::sealRecord(markerBytes(), auth);
    if (!sealed) return GetResult(kFailed, sealed.error().message);
    // Code 5 is kept for a failed put; the failures before it answer 1, and by then nothing has
    // been written.
    if (auto written = db->put(std::string(dataspace::kMarkerKey), *sealed); !written) {
        return GetResult(kWriteFailed, written.error().message);
    }
    return GetResult(kOk);
}

}  // namespace mistrova
