#pragma once
// What tests read back from the bridge host and the disk: the answer
// envelope {"Code", "Msg"}, a file's bytes, a file's mode.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/bridge_process.h"

namespace mistrova::testing {

struct Envelope {
    int code = -1;  // -1: the answer was not an envelope
    std::string msg;
};

// The envelope as a struct; code -1 when the text is not one.
[[nodiscard]] Envelope envelopeOf(const BridgeAnswer& answer);
// The answer text parsed as JSON; null when it is not JSON.
[[nodiscard]] nlohmann::json envelope(const BridgeAnswer& answer);

// The record of a preview of `name` with `args` that must succeed; throws
// with the answer when the preview is refused.
[[nodiscard]] nlohmann::json previewRecord(BridgeProcess& host, const std::string& name, const nlohmann::json& args);

[[nodiscard]] std::string readFile(const std::filesystem::path& path);
// The permission bits (07777), or 0 when the file cannot be looked at.
[[nodiscard]] unsigned modeOf(const std::filesystem::path& path);

}  // namespace mistrova::testing
