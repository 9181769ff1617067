#include "pageservices/page_services.h"

#include <nlohmann/json.hpp>

#include "base/diagnostics.h"
#include "common/config.h"
#include "common/json_text.h"
#include "common/msg.h"
#include "common/res.h"
#include "common/webfile.h"

namespace mistrova {
namespace {

std::string fileText(const std::string& path) {
    auto it = G_Files.find(path);
    return it == G_Files.end() ? std::string() : it->second;
}

// The labels of a page key in the current language as a JSON object
// (ascending keys), or an empty text when there are none.
std::string labelsJson(const std::string& pageKey) {
    const LabelTable* labels = findLabels(currentLanguage(), pageKey);
    if (labels == nullptr || labels->empty()) return "";
    return dumpJson(nlohmann::json(*labels));
}

}  // namespace

// One line whatever the page sends: a line break in the text is written as
// "\n" (or "\r"), so a page cannot add lines that look like the program's own.
void DoWebLog(const std::string& para) {
    std::string line;
    line.reserve(para.size());
    for (char c : para) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    diag(line);
}

std::string DoConfig(const std::string& configs) { return SaveConfig(configs); }

std::string DoGetConfig(const std::string& configs) { return GetConfig(configs); }

std::string DoGetMsg(const std::string& code) { return GetMsg(code); }

std::string DoGetRes(const std::string& com) { return labelsJson("/" + com + ".html"); }

std::string DoGetComponent(const std::string& com) {
    // Page names only form table keys; they never reach the file system.
    const std::string base = com == "rightmenu" ? "/common/rightmenu" : "/" + com;
    nlohmann::ordered_json record;
    record["css"] = fileText(base + ".css");
    record["html"] = fileText(base + ".html");
    record["js"] = fileText(base + ".js");
    record["res"] = labelsJson(base + ".html");
    return dumpJson(record);
}

}  // namespace mistrova
