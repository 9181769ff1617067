#pragma once
// Internals of the note store shared by its operations: where it lives, the
// marker that proves a password, and the sealing of one record.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/secure_bytes.h"
#include "store/db.h"

namespace mistrova::dataspace {

// The marker record's key. It is never listed, and the item operations must
// not replace or delete it: without it no password can be checked.
inline constexpr std::string_view kMarkerKey = "data_space_init";

// What the marker holds, encrypted with the space password. The same 15
// ASCII characters everywhere: it proves a password, it hides nothing.
inline constexpr std::string_view kMarkerText = "MistrovaSpaceOK";

// Shown in the list in place of every item's content.
inline constexpr std::string_view kMask = "**********";

// G_DataDir + "dataspace".
[[nodiscard]] std::string databasePath();

// Opens the store afresh; the caller closes it (by dropping the Db) before answering.
[[nodiscard]] Result<Db> openStore();

// The CryptoJSON text of plain encrypted with the password, at the key-file scrypt cost.
[[nodiscard]] Result<std::string> sealRecord(std::span<const std::uint8_t> plain, std::string_view password);

// The plain bytes of a stored record: its parse error or its decryption error.
[[nodiscard]] Result<SecureBytes> openRecord(std::string_view recordText, std::string_view password);

// Passes when the space is initialised and the password opens the marker.
// Errors: the store's, the text of DataSpaceNotInitialised, a marker that
// does not parse, the text of PasswordError. Opens and closes the store
// itself.
[[nodiscard]] Status checkDataSpaceAuth(const std::string& auth);

// A reserved name is refused by the operations that would overwrite or remove the marker.
[[nodiscard]] inline bool isReservedName(std::string_view name) { return name == kMarkerKey; }

}  // namespace mistrova::dataspace
