/*
 * Builds the CSV text in memory, one row after another. The header goes through the same row
 * writer as the records, so quoting and line ends are alike for both. Column order lives in two
 * places, the header list and the cells listed per record, and the two must change together.
 */
#include "common/activity/activity_csv.h"

#include <array>
#include <string_view>

namespace mistrova::activity {
namespace {

constexpr std::array kHeader = {"id",    "kind",  "network", "chainId", "from",         "to",
                                "value", "token", "amount",  "nonce",   "maxFeePerGas", "maxPriorityFeePerGas",
                                "gas",   "data",  "time",    "status",  "replaces"};

std::string field(std::string_view text) {
    // Text with none of these characters is written bare; a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void appendRow(std::string& out, const std::array<std::string, kHeader.size()>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += field(cells[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string activityCsv(const std::vector<ActivityRecord>& records) {
    std::string out;
    std::array<std::string, kHeader.size()> header;
    for (std::size_t i = 0; i < kHeader.size(); ++i) header[i] = kHeader[i];
    appendRow(out, header);
    for (const ActivityRecord& r : records) {
        // The array's size comes from the header: one cell too many does not compile, but one too
        // few silently leaves the last column empty.
        appendRow(out, {r.id, r.kind, r.network, r.chainId, r.from, r.to, r.value, r.token, r.amount, r.nonce,
                        r.maxFeePerGas, r.maxPriorityFeePerGas, r.gas, r.data, std::to_string(r.time), r.status, r.replaces});
    }
    return out;
}

}  // namespace mistrova::activity
