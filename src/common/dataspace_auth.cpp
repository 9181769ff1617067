/*
 * Proves a space password by decrypting the marker record and comparing the result with the fixed
 * marker text. Store errors, a missing marker and an unparsable one are each answered before the
 * password is tried.
 */
#include <algorithm>

#include "accounts/key_file_json.h"
#include "accounts/keystore/crypto_data.h"
#include "common/dataspace_record.h"
#include "common/msg.h"

namespace mistrova::dataspace {

namespace {

bool isMarker(const SecureBytes& plain) {
    // The four-iterator form compares lengths too, so a plain text that is only a prefix of the
    // marker does not match.
    return std::equal(plain.span().begin(), plain.span().end(), kMarkerText.begin(), kMarkerText.end(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

}  // namespace

Status checkDataSpaceAuth(const std::string& auth) {
    auto db = openStore();
    if (!db) return fail(db.error());
    auto marker = db->get(std::string(kMarkerKey));
    if (!marker) return fail(marker.error());
    if (!marker->has_value() || (*marker)->empty()) return fail(GetMsgByCode(MsgCode::DataSpaceNotInitialised));

    auto record = accounts::cryptoJsonFromText(**marker);
    if (!record) return fail(record.error());
    // Any failure to decrypt means this password does not open the space.
    auto plain = accounts::keystore::DecryptDataV3(*record, auth);
    if (!plain || !isMarker(*plain)) return fail(GetMsgByCode(MsgCode::PasswordError));
    return {};
}

}  // namespace mistrova::dataspace
