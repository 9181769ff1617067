#pragma once
// Writing an exported private key into the export folder, for both chain kinds.
#include <expected>
#include <string>
#include <string_view>

#include "base/secure_bytes.h"
#include "common/msg_code.h"

namespace mistrova {

// Replaces dir + name with exactly text: the text goes to a fresh 0600 file
// beside it that is flushed to disk and renamed over the target, and the
// folder is flushed after the rename. A shorter key never leaves characters
// of an older one behind, and a failed write never leaves a partial key
// under the target name. name must already be a vetted address text.
// Answers the envelope: Success (the file holds the key),
// ExportFileOpenFailed when the folder or the file cannot be made ("can not
// open file in export:" is written), Failed with the reason when writing or renaming fails.
[[nodiscard]] std::string writeExportFile(const std::string& dir, const std::string& name, const SecureString& text);

// Why a file could not be written: the code and detail of the envelope.
struct ExportFailure {
    MsgCode code = MsgCode::Failed;
    std::string detail;
};

// The same whole-file replacement for any text the user exports (the
// activity as CSV): ExportFileOpenFailed when the folder or the file cannot
// be made, Failed when writing or renaming fails.
[[nodiscard]] std::expected<void, ExportFailure> writeWholeFile(const std::string& dir, const std::string& name,
                                                              std::string_view text);

}  // namespace mistrova
