#pragma once
// Shared helpers of the key-storage tests: published vectors from the
// fixtures folder and hexadecimal conversions that fail the test loudly.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/hex.h"
#include "support/test_paths.h"

namespace mistrova::keytest {

inline nlohmann::json fixture(const std::string& name) {
    std::ifstream in(std::string(MISTROVA_FIXTURES_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    return nlohmann::json::parse(in);
}

inline std::vector<std::uint8_t> unhex(std::string_view text) {
    auto bytes = fromHexPrefixed(text);
    EXPECT_TRUE(bytes.has_value()) << text;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline bool allZero(std::span<const std::uint8_t> bytes) {
    for (auto b : bytes) {
        if (b != 0) return false;
    }
    return true;
}

// Collects diagnostic lines while alive.
class CapturedDiagnostics {
public:
    CapturedDiagnostics()
        : previous_(setDiagnosticSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~CapturedDiagnostics() { setDiagnosticSink(previous_); }
    std::vector<std::string> lines;

private:
    DiagnosticSink previous_;
};

}  // namespace mistrova::keytest
