/*
 * Turns bridge answers and files into plain values for tests to compare; the envelope and file
 * helpers fall back to a default on unreadable input, while previewRecord throws on a refusal.
 */
#include "support/host_answers.h"

#include <stdexcept>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace mistrova::testing {

Envelope envelopeOf(const BridgeAnswer& answer) {
    const nlohmann::json value = envelope(answer);
    if (!value.is_object()) return {};
    return {value.value("Code", -1), value.value("Msg", std::string())};
}

nlohmann::json envelope(const BridgeAnswer& answer) {
    // With exceptions turned off, bad text yields a discarded value, mapped to null here; the
    // "<null>" of a non-text result ends up the same way.
    nlohmann::json value = nlohmann::json::parse(answer.text(), nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Masks off the file type bits, leaving permissions plus setuid, setgid and sticky.
    return st.st_mode & 07777;
}

nlohmann::json previewRecord(BridgeProcess& host, const std::string& name, const nlohmann::json& args) {
    const nlohmann::json answer = envelope(host.callTexts("doPreviewSend", {name, args.dump()}));
    if (answer["Code"] != 0) throw std::runtime_error("preview refused: " + answer.dump());
    // Msg is itself JSON text, so it needs a second parse.
    return nlohmann::json::parse(answer["Msg"].get<std::string>());
}

}  // namespace mistrova::testing
